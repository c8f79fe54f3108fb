/*
 * Builds the list of what sits in the fit's body and the chooser of the hull's mode, and turns
 * clicks on them into changes of fit_. MakeBodyPanel and MakeModeChooser create the widgets;
 * ShowBody then rewrites the list and the tab's caption from fit_ and ends in ShowModes, so both
 * makers must have run before the first ShowBody. The way back goes through history_.Run: removal
 * reads the data stored on the selected row, the mode chooser the data of its entry.
 */
#include "ui/fit_form.h"

#include "common/format.h"
#include "rules/game_rules.h"
#include "ui/drop_box.h"
#include "ui/qt_text.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The fitting view's panel of what the pilot brings and the hull is built of: implants, boosters,
// a strategic cruiser's subsystems and the modules a subsystem change left without a slot; and the
// tactical destroyer's mode beside the ship's name.

namespace kh {

namespace {

// ShowBody reads this with the same index as the body's subsystems array, so the order here has to
// follow that array's. An empty place 0 reads "(no core subsystem)".
constexpr const char* kSubsystemKinds[kSubsystemSlots] = {"Core", "Defensive", "Offensive", "Propulsion"};

// What a row of the list stands for.
enum TBodyRole
{
    // The rows that show the pilot's implants carry 0 too, as they are no items of this fit.
    kRoleItem = Qt::UserRole, // the item's type number (0: an empty subsystem place)
    kRoleLeftOut = Qt::UserRole + 1
};

} // namespace

QWidget* TFitForm::MakeBodyPanel()
{
    auto* box = new TDropBox([this](const TDragPayload& p) { return AcceptsDrop(p, nullptr); },
                             [this](const TDragPayload& p) { Drop(p, nullptr); }, this);
    box->setObjectName("pnBody");
    box->setToolTip("drop implants, boosters and (on a strategic cruiser) subsystems here, or onto the slots, from "
                    "the Modules browser's \"Implants & Boosters\" and \"Subsystems\"");
    bodyPanel_ = box;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    bodyList_ = new QTreeWidget(box);
    bodyList_->setObjectName("bodyList");
    bodyList_->setHeaderLabels({"Item", "Slot"});
    bodyList_->setRootIsDecorated(false);
    bodyList_->setUniformRowHeights(true);
    bodyList_->setTextElideMode(Qt::ElideMiddle);
    bodyList_->header()->setStretchLastSection(false);
    bodyList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    bodyList_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The ignored height hint lets the list take whatever height is to spare; the minimum of five
    // text lines keeps it from shrinking to nothing.
    bodyList_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    bodyList_->setMinimumHeight(bodyList_->fontMetrics().height() * 5);
    layout->addWidget(bodyList_, 1);
    auto* buttons = new QHBoxLayout;
    auto* hint = new QLabel("drop implants, boosters, subsystems", box);
    hint->setObjectName("lblBodyHint");
    hint->setEnabled(false);
    buttons->addWidget(hint, 1);
    auto* remove = new QToolButton(box);
    remove->setObjectName("btnRemoveBody");
    remove->setText("Remove");
    remove->setToolTip("take the selected implant, booster or subsystem out (Delete); on a module left out, "
                       "forget what was left out");
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    connect(remove, &QToolButton::clicked, this, [this] { RemoveSelectedBodyItem(); });
    // Delete on the list is handled in eventFilter, which recognises the list by the bodyList_
    // pointer.
    bodyList_->installEventFilter(this);
    return box;
}

void TFitForm::RemoveSelectedBodyItem()
{
    QTreeWidgetItem* row = bodyList_->currentItem();
    if (!row)
        return;
    // Tested first because a left-out row carries a type number as well and would otherwise fall
    // through to RemoveFromBody. Removing one such row clears the whole left-out list.
    if (row->data(0, kRoleLeftOut).toBool()) {
        history_.Run([&] { fit_.ClearLeftOut(); });
        return;
    }
    if (const TModule* item = data_.modules.FindByTypeID(row->data(0, kRoleItem).toInt()))
        history_.Run([&] { fit_.RemoveFromBody(item); });
}

void TFitForm::ShowBody()
{
    const TFitBody& body = fit_.Body();
    bodyList_->clear();
    auto add = [&](const std::string& name, const QString& slot, int typeID, bool leftOut = false) {
        auto* row = new QTreeWidgetItem(bodyList_, {ToQ(name), slot});
        row->setData(0, kRoleItem, typeID);
        row->setData(0, kRoleLeftOut, leftOut);
        row->setToolTip(0, ToQ(name));
        if (leftOut || typeID == 0)
            row->setForeground(0, leftOut ? QColor(0xd9, 0x53, 0x4f) : palette().color(QPalette::PlaceholderText));
    };
    // A strategic cruiser shows its four places, filled or not.
    const bool strategic = fit_.TakesSubsystems();
    // A subsystem the body still holds is listed even if the hull takes none; the empty places are
    // listed only if it does.
    for (int k = 0; k < kSubsystemSlots; ++k) {
        const TModule* s = body.subsystems[static_cast<size_t>(k)];
        if (s || strategic)
            add(s ? s->typeName : std::string("(no ") + AsciiLowerCase(kSubsystemKinds[k]) + " subsystem)",
                kSubsystemKinds[k], s ? s->typeID : 0);
    }
    for (const TModule* m : body.implants)
        add(m->typeName, QString("implant %1").arg(BodySlotOf(*m)), m->typeID);
    // A fit without implants of its own is computed with the pilot's: shown, greyed (they are the
    // pilot's to change, under Characters).
    if (body.implants.empty() && fit_.SelectedCharacter())
        for (const TModule* m : fit_.SelectedCharacter()->implantItems) {
            // Type number 0 greys the row through add and gives RemoveSelectedBodyItem no type of
            // the fit to look for.
            add(m->typeName, QString("the pilot's, %1").arg(BodySlotOf(*m)), 0);
            bodyList_->topLevelItem(bodyList_->topLevelItemCount() - 1)
                ->setToolTip(0, ToQ(m->typeName) + ": the pilot's implant (a fit's own take its place)");
        }
    for (const TModule* m : body.boosters)
        add(m->typeName, QString("booster %1").arg(BodySlotOf(*m)), m->typeID);
    for (const TFitState::TSlotState& s : fit_.LeftOut())
        add(s.module->typeName, "left out", s.module->typeID, true);
    // Subsystems, the pilot's implants and left-out modules are not counted: three implants and
    // two boosters of the fit give "Implants (5)".
    const int count = static_cast<int>(body.implants.size() + body.boosters.size());
    if (bayTabs_) {
        const int at = bayTabs_->indexOf(bodyPanel_);
        bayTabs_->setTabText(at, count > 0 ? QString("Implants (%1)").arg(count) : QString("Implants"));
        bayTabs_->setTabToolTip(at, strategic ? "implants, boosters and the subsystems" : "implants and boosters");
    }
    ShowModes();
}

void TFitForm::ShowModes()
{
    const auto modes = fit_.Modes();
    // Clearing and refilling moves the current index. Without the block the handler from
    // MakeModeChooser would take the first entry added for the pilot's choice and set it as the
    // mode.
    modeChooser_->blockSignals(true);
    modeChooser_->clear();
    // The loop body reads ActiveShip() directly, so it relies on Modes() being empty while there
    // is no ship.
    for (const TDogmaType* m : modes) {
        // "Jackdaw Propulsion Mode" shows as "Propulsion".
        modeChooser_->addItem(ToQ(ModeCaption(m->name, fit_.ActiveShip()->typeName)), static_cast<int>(m->typeID));
        if (static_cast<int32_t>(m->typeID) == fit_.Body().mode)
            modeChooser_->setCurrentIndex(modeChooser_->count() - 1);
    }
    modeChooser_->setVisible(!modes.empty());
    modeChooser_->blockSignals(false);
}

QComboBox* TFitForm::MakeModeChooser()
{
    modeChooser_ = new QComboBox(this);
    modeChooser_->setObjectName("cbMode");
    modeChooser_->setToolTip("the tactical destroyer's mode: its bonuses are in every number");
    modeChooser_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    modeChooser_->hide();
    connect(modeChooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int mode = modeChooser_->itemData(index).toInt();
        // Index -1 means that no entry is chosen; choosing the mode the fit already has makes no
        // history_.Run.
        if (index >= 0 && mode != fit_.Body().mode)
            history_.Run([&] { fit_.SetMode(mode); });
    });
    return modeChooser_;
}

} // namespace kh

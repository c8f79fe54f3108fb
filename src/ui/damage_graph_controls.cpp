// The damage graphs' controls: the fits and targets drawn (the player's own targets made, edited and
// deleted there) and the sweep's settings.
#include "ui/damage_graph_form.h"

#include "common/numbers.h"
#include "common/text.h"
#include "fit/fit.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"
#include "ui/target_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kh {

// Builds the panel at the left and returns it for the constructor to lay out. The lists are still
// empty on return, and the constructor calls FillFits and FillTargets afterwards because both need
// the widgets made here.
QWidget* TDamageGraphForm::MakeControls()
{
    auto* panel = new QWidget(this);
    panel->setObjectName("damageGraphControls");
    panel->setFixedWidth(270);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // Takes the addresses of button pointers, so one call makes the buttons, lays them in a row
    // and hands them back, be they locals such as `keep` or members such as removeFit_.
    auto buttonRow = [&](std::initializer_list<std::pair<QPushButton**, const char*>> buttons) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (const auto& [button, caption] : buttons) {
            *button = new QPushButton(caption, panel);
            row->addWidget(*button);
        }
        column->addLayout(row);
    };

    column->addWidget(new QLabel("Fits:", panel));
    fitList_ = new QListWidget(panel);
    fitList_->setObjectName("graphFits");
    fitList_->setToolTip("the fits drawn: this fit as it changes, copies of it kept and set-ups added");
    column->addWidget(fitList_, 1);
    QPushButton* keep = nullptr;
    QPushButton* add = nullptr;
    buttonRow({{&keep, "Keep a copy"}, {&add, "Add set-up..."}, {&removeFit_, "Remove"}});
    keep->setToolTip("keeps the fit as it stands, to compare the changes you make with it");
    connect(keep, &QPushButton::clicked, this, [this] { KeepCopy(); });
    connect(add, &QPushButton::clicked, this, [this] {
        const std::string file =
            dialogs_.OpenFileName("Add a set-up to the graph", "", "set-ups (*.xml);;all files (*)");
        if (!file.empty())
            AddSetup(file);
    });
    connect(removeFit_, &QPushButton::clicked, this, [this] {
        const int row = fitList_->currentRow();
        // Row 0 is the live fit the constructor adds, so it cannot be removed here; list rows and
        // entries_ share their indices. The test does not rely on the button's state, because
        // FillFits sets the current row with signals blocked.
        if (row > 0 && static_cast<size_t>(row) < entries_.size()) {
            entries_.erase(entries_.begin() + row);
            FillFits();
            Replot();
        }
    });
    // Qt reports row -1 when nothing is selected, so `row > 0` turns the button off for that as
    // well as for the live fit in row 0.
    connect(fitList_, &QListWidget::currentRowChanged, this, [this](int row) { removeFit_->setEnabled(row > 0); });
    // A ticked or cleared check box arrives as itemChanged, but so does any other change of an
    // item, which is why FillFits blocks the list's signals.
    connect(fitList_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { Replot(); });

    column->addWidget(new QLabel("Targets:", panel));
    targetList_ = new QListWidget(panel);
    targetList_->setObjectName("graphTargets");
    targetList_->setToolTip("the targets drawn: the built-in ones and your own (kept for the next time)");
    column->addWidget(targetList_, 1);
    QPushButton* fresh = nullptr;
    buttonRow({{&fresh, "New..."}, {&editTarget_, "Edit..."}, {&deleteTarget_, "Delete"}});
    fresh->setToolTip("a target of your own, starting from the one selected");
    connect(fresh, &QPushButton::clicked, this, [this] { NewTarget(); });
    connect(editTarget_, &QPushButton::clicked, this, [this] { EditTarget(); });
    connect(deleteTarget_, &QPushButton::clicked, this, [this] { DeleteTarget(); });
    // The built-in targets can be drawn and copied but not changed, so these two buttons follow
    // whether the selected row is one of the player's own.
    connect(targetList_, &QListWidget::currentRowChanged, this, [this] {
        const bool own = SelectedTarget(true) != nullptr;
        editTarget_->setEnabled(own);
        deleteTarget_->setEnabled(own);
    });
    connect(targetList_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        // The checks are gathered anew from the whole list, which puts them in list order. They
        // are kept as names and not as rows, so they survive a refill in which rows have moved.
        checkedTargets_.clear();
        for (int i = 0; i < targetList_->count(); ++i)
            if (targetList_->item(i)->checkState() == Qt::Checked)
                checkedTargets_.push_back(FromQ(targetList_->item(i)->text()));
        Replot();
    });

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 4, 0, 0);
    axis_ = new QComboBox(panel);
    axis_->setObjectName("cbGraphAxis");
    axis_->addItems({"Distance", "Target speed"});
    form->addRow("Over:", axis_);
    distance_ = new QDoubleSpinBox(panel);
    distance_->setObjectName("spGraphDistance");
    distance_->setRange(0, 300);
    distance_->setDecimals(1);
    distance_->setValue(10);
    distance_->setSuffix(" km");
    distance_->setToolTip("over the target's speed: how far it is, surface to surface");
    form->addRow("At distance:", distance_);
    upTo_ = new QDoubleSpinBox(panel);
    upTo_->setObjectName("spGraphUpTo");
    // The special text stands for the minimum, so 0 shows as "auto"; Replot takes a 0 here as the
    // sign to work out the end from the fits drawn. A different minimum would break that link.
    upTo_->setRange(0, 100000);
    upTo_->setDecimals(0);
    upTo_->setSpecialValueText("auto");
    upTo_->setToolTip("where the graph ends (km, or m/s over speed); auto: half again the longest reach, or "
                      "3,000 m/s");
    form->addRow("Up to:", upTo_);
    angle_ = new QSpinBox(panel);
    angle_->setObjectName("spGraphAngle");
    angle_->setRange(0, 180);
    angle_->setValue(90);
    angle_->setSuffix("\u00b0");
    angle_->setToolTip("the target's course to the line between the ships: at 90 degrees all its speed is across, "
                       "at 0 or 180 none; the attacker is still");
    form->addRow("Target's angle:", angle_);
    ownEwar_ = new QCheckBox("Own webifiers and painters", panel);
    ownEwar_->setObjectName("chkGraphOwnEwar");
    ownEwar_->setToolTip("the fit's running webifiers slow the target and its target painters enlarge its "
                         "signature, as strong as their range allows");
    form->addRow(ownEwar_);
    charges_ = new QComboBox(panel);
    charges_->setObjectName("cbGraphCharges");
    charges_->addItems({"As fitted", "Best of every charge", "Best Tech I and faction", "Best Tech I"});
    charges_->setToolTip("over distance: each group of alike weapons with the charge it loads that lands the most "
                         "there (of the charges worth comparing), in runs of their colours");
    form->addRow("Charges:", charges_);
    column->addLayout(form);

    // The distance matters only over speed and the choice of charges only over distance, in step
    // with BestRange, which gives none over speed. The number in "Up to" is not converted: 50 km
    // turns into 50 m/s.
    connect(axis_, &QComboBox::currentIndexChanged, this, [this] {
        const bool overSpeed = axis_->currentIndex() == 1;
        distance_->setEnabled(overSpeed);
        charges_->setEnabled(!overSpeed);
        upTo_->setSuffix(overSpeed ? " m/s" : " km");
        Replot();
    });
    // addItems had already chosen index 0 before the handler above was connected, so the state
    // that belongs to "Distance" is set by hand.
    distance_->setEnabled(false);
    upTo_->setSuffix(" km");
    // Connected after the starting values are set, so that building the panel does not set off
    // Replot, which reads nearly all of these controls.
    for (QDoubleSpinBox* box : {distance_, upTo_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { Replot(); });
    connect(angle_, &QSpinBox::valueChanged, this, [this] { Replot(); });
    connect(ownEwar_, &QCheckBox::toggled, this, [this] { Replot(); });
    connect(charges_, &QComboBox::currentIndexChanged, this, [this] { Replot(); });
    removeFit_->setEnabled(false);
    editTarget_->setEnabled(false);
    deleteTarget_->setEnabled(false);
    return panel;
}

// Rebuilds the list from entries_, carrying check marks and the current row over by row number.
// Replot reads the check marks from this list, so a change to entries_ has to be followed by this
// call before it.
void TDamageGraphForm::FillFits()
{
    // Without this, giving each new item its flags and check state would emit itemChanged and run
    // Replot on a half-filled list.
    const QSignalBlocker quiet(fitList_);
    std::vector<bool> shown;
    for (int i = 0; i < fitList_->count(); ++i)
        shown.push_back(fitList_->item(i)->checkState() == Qt::Checked);
    const int current = fitList_->currentRow();
    fitList_->clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The live fit's name is read again on each fill, while a kept copy or an added set-up
        // keeps the name it came with.
        if (entries_[i].live)
            entries_[i].name = fit_.ShownName();
        auto* item = new QListWidgetItem(
            entries_[i].live ? "This fit: " + ToQ(entries_[i].name) : ToQ(entries_[i].name), fitList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A row past the end of the old list starts checked, so a fit just appended is drawn at
        // once: with two old rows, the entry at index 2 is checked.
        item->setCheckState(i < shown.size() && !shown[i] ? Qt::Unchecked : Qt::Checked);
        item->setToolTip(item->text());
    }
    // Keeps the selection inside the shorter list: with row 2 current and two entries left, row 1
    // is chosen. With nothing selected, -1 stays -1.
    fitList_->setCurrentRow(std::min(current, fitList_->count() - 1));
}

// Rebuilds the list from targets_ in the same order, so a row number is also an index into
// targets_.All(), as SelectedTarget assumes. The check marks come from the names in
// checkedTargets_.
void TDamageGraphForm::FillTargets()
{
    const QSignalBlocker quiet(targetList_);
    const int current = targetList_->currentRow();
    // Applies to the first fill, when the list has no rows yet. Later an empty checkedTargets_
    // means the user cleared the checks, and it stays empty. The result is dereferenced at once,
    // so a built-in target "cruiser" has to exist.
    if (checkedTargets_.empty() && targetList_->count() == 0)
        checkedTargets_.push_back(FindBuiltInTarget("cruiser")->name);
    targetList_->clear();
    for (size_t i = 0; i < targets_.All().size(); ++i) {
        const TTargetProfile& t = targets_.All()[i];
        auto* item = new QListWidgetItem(ToQ(t.name), targetList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool checked = std::any_of(checkedTargets_.begin(), checkedTargets_.end(),
                                         [&](const std::string& n) { return n == t.name; });
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        if (targets_.IsOwn(i)) {
            QFont f = item->font();
            f.setItalic(true);
            item->setFont(f);
        }
        // The resists are held as fractions, so 0.125 shows as 12.5. One arg call fills all eight
        // places together, which leaves a "%2" inside a target's name as plain text; chained calls
        // would replace it.
        item->setToolTip(
            QString("%1: signature %2, %3 m/s, radius %4 m; resists %5 / %6 / %7 / %8 %")
                .arg(ToQ(t.name),
                     std::isfinite(t.signatureRadius) ? ToQ(FormatFloat("0", t.signatureRadius)) + " m" : "infinite",
                     ToQ(FormatFloat("0", t.velocity)), ToQ(FormatFloat("0", t.radius)),
                     ToQ(FormatFloat("0.#", t.resists[0] * 100)), ToQ(FormatFloat("0.#", t.resists[1] * 100)),
                     ToQ(FormatFloat("0.#", t.resists[2] * 100)), ToQ(FormatFloat("0.#", t.resists[3] * 100))));
    }
    // The checks kept are those of targets still there.
    std::erase_if(checkedTargets_, [&](const std::string& n) { return targets_.Find(n) < 0; });
    // Keeps the row number and not the target: after a deletion the next target moves into the
    // selection, or the last one if the deleted row was at the end.
    targetList_->setCurrentRow(std::min(current, targetList_->count() - 1));
}

// The target of the current row, or null when no row is current or, with `ownOnly`, when it is a
// built-in one. The pointer leads into targets_, so it should not be used after the list has
// changed.
const TTargetProfile* TDamageGraphForm::SelectedTarget(bool ownOnly) const
{
    const int row = targetList_->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= targets_.All().size())
        return nullptr;
    if (ownOnly && !targets_.IsOwn(static_cast<size_t>(row)))
        return nullptr;
    return &targets_.All()[static_cast<size_t>(row)];
}

void TDamageGraphForm::NewTarget()
{
    // Either kind of target may serve as the starting point; without a selection the dialog starts
    // from a default profile.
    const TTargetProfile* from = SelectedTarget(false);
    TTargetProfile start = from ? *from : TTargetProfile{};
    // Cleared so that the new target does not begin with the name of the one it is copied from.
    start.name.clear();
    // editTarget is a replaceable function; when it is not set, that counts as a cancelled dialog.
    const std::optional<TTargetProfile> t = editTarget ? editTarget(start, "New target") : std::nullopt;
    std::string why;
    if (!t)
        return;
    if (!targets_.Put(*t, "", &why)) {
        dialogs_.ShowMessage(why);
        return;
    }
    // Checked only once Put has accepted the target, so a refused one leaves the checks alone. The
    // list is filled and drawn again here because a fill set off by the changed signal during Put
    // came too early to see this name.
    checkedTargets_.push_back(Trim(t->name));
    FillTargets();
    Replot();
}

void TDamageGraphForm::EditTarget()
{
    const TTargetProfile* own = SelectedTarget(true);
    if (!own)
        return;
    // Copied because `own` points into the list that Put is about to change, and the old name
    // tells Put which target to replace.
    const std::string old = own->name;
    const std::optional<TTargetProfile> t = editTarget ? editTarget(*own, "Edit target") : std::nullopt;
    std::string why;
    if (!t)
        return;
    // The check is renamed before Put: when the list signals a change, FillTargets drops checks
    // whose names it no longer finds. With "A" checked and renamed to "B", a rename afterwards
    // would come too late and the target would vanish from the graph.
    for (std::string& n : checkedTargets_)
        if (n == old)
            n = Trim(t->name);
    if (!targets_.Put(*t, old, &why))
        dialogs_.ShowMessage(why);
}

void TDamageGraphForm::DeleteTarget()
{
    const TTargetProfile* own = SelectedTarget(true);
    if (!own || !dialogs_.AskYesNo("Delete the target \"" + own->name + "\"?"))
        return;
    std::string why;
    // Passes a copy of the name, since `own` points into the list being changed. Nothing is
    // redrawn here: the constructor's handler for the list's changed signal refills and replots,
    // and that refill drops the deleted target's check.
    if (!targets_.Remove(std::string(own->name), &why))
        dialogs_.ShowMessage(why);
}

} // namespace kh

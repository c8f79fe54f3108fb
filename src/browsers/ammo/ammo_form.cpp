#include "browsers/ammo/ammo_form.h"

#include "browsers/browser_tree_model.h"
#include "browsers/browser_widgets.h"
#include "browsers/busy_cursor.h"
#include "browsers/item_details.h"
#include "browsers/modules/module_list_model.h"
#include "catalogue/weapon_charges.h"
#include "common/format.h"
#include "common/numbers.h"
#include "ui/dialogs.h"
#include "ui/drag_data.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <thread>

namespace kh {

namespace {

// A row whose numbers sort as numbers (kept in the sort role), not as their text.
// The least width of the charge names in the weapon's list (wide enough for "Dark Blood Multifre…").
constexpr int kLeastChargeNameWidth = 160;

class TNumberItem final : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    void SetNumber(int column, double value, const QString& text)
    {
        setText(column, text);
        setData(column, Qt::UserRole + 1, value);
        setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return QTreeWidgetItem::operator<(other);
        return data(column, Qt::UserRole + 1).toDouble() < other.data(column, Qt::UserRole + 1).toDouble();
    }
};

// The weapon's charges, dragged as the ammunition tree's are.
class TChargeList final : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        return MakeDragData({TDragSource::AmmoBrowser, items.front()->data(0, Qt::UserRole).toInt(), -1}).release();
    }
    QStringList mimeTypes() const override { return {kDragMimeType}; }
    // A narrow list keeps the names readable: the volley and the tracking give way (each row's
    // tip has them).
    void resizeEvent(QResizeEvent* e) override
    {
        QTreeWidget::resizeEvent(e);
        const bool narrow = viewport()->width() < 380;
        setColumnHidden(1, narrow);
        setColumnHidden(4, narrow);
    }
};

} // namespace

TAmmoForm::TAmmoForm(TBrowserContext& context, QWidget* parent, TItemTreeKind kind)
    : QWidget(parent), context_(context), kind_(kind)
{
    const bool drones = kind_ == TItemTreeKind::Drones;
    setObjectName(drones ? "DroneForm" : "AmmoForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    all_ = MakeToggle("btnAll", "All", drones ? "show all drones" : "show all ammo", this);
    all_->setChecked(!drones && context_.session.Config().ammoShowAll);
    search_ = MakeSearchBox(this);
    filter_ = MakeToggle("btnFilter", "Filter", "activate filter", this);
    bar->addWidget(all_);
    bar->addWidget(search_, 1);
    bar->addWidget(filter_);
    layout->addLayout(bar);

    if (!drones) {
        weapon_ = MakeToggle("btnForWeapon", "Weapon", "show the charges of the weapon selected in the shipyard", this);
        weapon_->setChecked(true);
        bar->insertWidget(1, weapon_);
    }

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(drones ? "droneSplitter" : "ammoSplitter");
    auto* top = new QWidget(split);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(2);
    tree_ = MakeBrowserTree(drones ? "tvDrones" : "tvAmmo", true, top);
    topLayout->addWidget(tree_, 1);
    if (!drones) {
        weaponCaption_ = new QLabel(top);
        weaponCaption_->setTextFormat(Qt::PlainText);
        weaponCaption_->setObjectName("lblWeaponCharges");
        weaponCaption_->setWordWrap(true);
        weaponList_ = new TChargeList(top);
        weaponList_->setObjectName("lvWeaponCharges");
        weaponList_->setHeaderLabels({"Charge", "Volley", "DPS", "Range", "Tracking", "Fit DPS", "Cap"});
        weaponList_->headerItem()->setToolTip(5, "the fit's DPS with the charge in every weapon that loads it, "
                                                 "against the fit as it is");
        weaponList_->headerItem()->setToolTip(6, "the fit's capacitor with the charge in every weapon that loads "
                                                 "it: the level it settles at, or the seconds it lasts");
        weaponList_->setRootIsDecorated(false);
        weaponList_->setUniformRowHeights(true);
        // A charge's maker and its kind stand at the ends of its name: a narrow list keeps both.
        weaponList_->setTextElideMode(Qt::ElideMiddle);
        weaponList_->setSortingEnabled(true);
        weaponList_->setDragEnabled(true);
        weaponList_->setToolTip("double-click: into every weapon that takes it (Shift: the selected one only); "
                                "or drag onto a weapon");
        weaponList_->header()->setStretchLastSection(false);
        // The names keep room to be read; in a narrow column the numbers scroll sideways.
        weaponList_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
        for (int c = 1; c < 5; ++c)
            weaponList_->header()->setSectionResizeMode(c, QHeaderView::Interactive);
        for (int c = 5; c < 7; ++c)
            weaponList_->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        topLayout->addWidget(weaponCaption_);
        topLayout->addWidget(weaponList_, 1);
        weaponCaption_->hide();
        weaponList_->hide();
        connect(weapon_, &QToolButton::clicked, this, [this] { ShowWeaponList(); });
        connect(weaponList_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
            const TModule* charge = context_.session.Data().modules.FindByTypeID(item->data(0, Qt::UserRole).toInt());
            LoadCharge(charge, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        });
        connect(weaponList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            if (const TModule* charge =
                    item ? context_.session.Data().modules.FindByTypeID(item->data(0, Qt::UserRole).toInt()) : nullptr)
                details_->ShowModule(*charge, context_.fit.SelectedCharacter());
        });
        // A double-click (or Enter) on a charge in the tree loads it as a drop does.
        connect(tree_, &QTreeView::activated, this, [this](const QModelIndex& i) {
            const TBrowserNode* n = model_->NodeAt(i);
            if (n && n->module && n->module->typeSlot == kSlotNone)
                LoadCharge(n->module, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        });
    }
    model_ = new TBrowserTreeModel(drones ? TDragSource::DroneBrowser : TDragSource::AmmoBrowser, {}, this);
    tree_->setModel(model_);
    details_ =
        new TItemDetails(drones ? TItemDetails::TKind::Drone : TItemDetails::TKind::Charge, context_.pictures, split);
    details_->UseRules(context_.session.Data().gameRules);
    split->addWidget(top);
    split->addWidget(details_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    connect(all_, &QToolButton::clicked, this, [this] {
        if (kind_ == TItemTreeKind::Charges)
            context_.session.Config().ammoShowAll = all_->isChecked();
        BuildAmmoTree(context_.fit.SelectedCharacter());
    });
    connect(filter_, &QToolButton::clicked, this, [this] { ApplyFilter(); });
    connect(search_, &QLineEdit::textChanged, this, [this] {
        // As in the module browser: from the third character the filter follows the typing.
        if (search_->text().size() > 2) {
            filter_->setChecked(true);
            ApplyFilter();
        } else if (search_->text().isEmpty() && filter_->isChecked()) {
            filter_->setChecked(false);
            ApplyFilter();
        }
    });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { SelectionChanged(i); });
    if (drones) {
        // A double-click (or Enter) puts one drone into the bay.
        connect(tree_, &QTreeView::activated, this, [this](const QModelIndex& i) {
            const TBrowserNode* n = model_->NodeAt(i);
            if (!n || !context_.fit.TakesDrone(n->module))
                return;
            bool added = false;
            context_.history.Run([&] { added = context_.fit.AddDrones(n->module, 1); });
            if (!added && !context_.fit.LastRefusal().empty())
                context_.dialogs.ShowMessage(context_.fit.LastRefusal());
        });
    }
}

TAmmoForm::~TAmmoForm()
{
    StopPreview();
}

void TAmmoForm::SelectionChanged(const QModelIndex& index)
{
    const TBrowserNode* n = model_->NodeAt(index);
    if (!n || n->kind == TNodeKind::Category)
        return; // a category leaves the last charge shown
    if (n->module)
        details_->ShowModule(*n->module, context_.fit.SelectedCharacter());
    else
        details_->ShowNothing();
}

void TAmmoForm::BuildAmmoTree(const TCharacter* character)
{
    built_ = true;
    builtFor_ = context_.fit.SelectedCharacter();
    std::vector<std::string> badLines;
    {
        TBusyCursor busy;
        tree_->setUpdatesEnabled(false);
        const QSignalBlocker quiet(tree_->selectionModel());
        TAmmoTreeResult r = kh::BuildAmmoTree(
            context_.session.Data().modules, all_->isChecked(), {filterActive_, filterText_, nullptr, {}}, character,
            context_.clock, [this](std::string_view line) { context_.session.WriteLog(line); }, kind_);
        badLines = std::move(r.badLines);
        model_->SetTree(std::move(r.tree));
        tree_->expand(model_->IndexOf(0));
        tree_->setUpdatesEnabled(true);
    }
    for (const std::string& line : badLines)
        context_.dialogs.ShowMessage(line);
}

void TAmmoForm::ApplyFilter()
{
    filterActive_ = filter_->isChecked();
    filterText_ = FromQ(search_->text());
    BuildAmmoTree(context_.fit.SelectedCharacter());
}

const TSlot* TAmmoForm::Weapon() const
{
    if (weaponSlot_ < 0 || weaponSlot_ >= kSlotCount)
        return nullptr;
    const TSlot& slot = context_.fit.Slot(weaponSlot_ / kSlotsPerRow, weaponSlot_ % kSlotsPerRow + 1);
    return slot.Enabled && slot.Module && HasCharges(slot.Module) ? &slot : nullptr;
}

bool TAmmoForm::ShowsWeapon() const
{
    return weaponList_ && !weaponList_->isHidden();
}

void TAmmoForm::SetWeapon(int slotIndex)
{
    weaponSlot_ = slotIndex;
    weaponStale_ = true;
    FitChanged();
}

void TAmmoForm::FitChanged()
{
    // Computed when the tab is seen: a change of the fit behind another tab costs nothing.
    if (!isVisible()) {
        weaponStale_ = true;
        return;
    }
    if (ShowsWeapon() || (weapon_ && weapon_->isChecked() && Weapon()))
        ShowWeaponList();
}

void TAmmoForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (weaponStale_) {
        weaponStale_ = false;
        ShowWeaponList();
    }
}

void TAmmoForm::StopPreview()
{
    preview_.reset(); // joins the workers
    ++previewGeneration_;
    previewCount_ = previewDelivered_ = 0;
}

void TAmmoForm::StartPreview(std::vector<const TModule*> charges, std::vector<QTreeWidgetItem*> items)
{
    const TFit& fit = context_.fit;
    if (!fit.ActiveShip() || fit.Simulating() || charges.empty())
        return;
    previewBase_ = PreviewNumbersOf(fit.Result());
    previewCount_ = charges.size();
    const int generation = previewGeneration_;
    // Each value to its row on the window's thread, unless a newer list took its place.
    preview_ = std::make_unique<TPreviewRun>(SnapshotOf(fit, context_.clock.Now()), weaponSlot_, charges,
                                             TPreviewAs::ChargeInEvery,
                                             std::clamp(std::thread::hardware_concurrency(), 1u, 2u),
                                             [this, generation, charges, items](size_t i, const TPreviewNumbers& n) {
                                                 QMetaObject::invokeMethod(
                                                     this,
                                                     [this, generation, item = items[i], charge = charges[i], n] {
                                                         if (generation != previewGeneration_)
                                                             return;
                                                         ShowPreviewValue(item, charge, n);
                                                         ++previewDelivered_;
                                                     },
                                                     Qt::QueuedConnection);
                                             });
}

void TAmmoForm::ShowPreviewValue(QTreeWidgetItem* item, const TModule* charge, const TPreviewNumbers& n)
{
    auto* row = static_cast<TNumberItem*>(item);
    const double dps = n.dps - previewBase_.dps;
    row->SetNumber(5, dps, std::abs(dps) < 0.05 ? QString("0") : (dps > 0 ? "+" : "") + ToQ(FormatFloat("0.0", dps)));
    const double cap = CapacitorScore(n) - CapacitorScore(previewBase_);
    row->SetNumber(6, CapacitorScore(n), CapacitorText(n));
    const QColor better(0x2e, 0x8b, 0x3e), worse(0xc6, 0x28, 0x28);
    if (std::abs(dps) >= 0.05)
        row->setForeground(5, dps > 0 ? better : worse);
    if (std::abs(cap) >= 0.5)
        row->setForeground(6, cap > 0 ? better : worse);
    const QString tip =
        QString("with %1 in every weapon that loads it: %2 DPS (now %3), capacitor %4 (now %5)")
            .arg(ToQ(charge->typeName), ToQ(FormatFloat("0.0", n.dps)), ToQ(FormatFloat("0.0", previewBase_.dps)),
                 CapacitorText(n), CapacitorText(previewBase_));
    row->setToolTip(5, tip);
    row->setToolTip(6, tip);
}

void TAmmoForm::ShowWeaponList()
{
    if (!weaponList_)
        return;
    StopPreview();
    const TSlot* slot = weapon_->isChecked() ? Weapon() : nullptr;
    tree_->setVisible(!slot);
    weaponCaption_->setVisible(slot);
    weaponList_->setVisible(slot);
    if (!slot)
        return;
    static const char* const kRows[] = {"high", "medium", "low", "rig"};
    weaponCaption_->setText(
        ToQ(Format("Charges for %s (%s slot %d)", slot->Module->typeName, kRows[slot->SlotType], slot->SlotNr)));
    const std::vector<TChargeChoice> choices = ChargeChoices(context_.fit, *slot, context_.session.Data().modules);
    const int current = weaponList_->currentItem() ? weaponList_->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    const QSignalBlocker quiet(weaponList_);
    weaponList_->setSortingEnabled(false);
    weaponList_->clear();
    auto km = [](double m) { return IsUnset(m) ? QString() : ToQ(FormatFloat("0.0", m / 1000) + " km"); };
    std::vector<const TModule*> charges;
    std::vector<QTreeWidgetItem*> items;
    for (const TChargeChoice& c : choices) {
        auto* item = new TNumberItem(weaponList_);
        charges.push_back(c.charge);
        items.push_back(item);
        item->setText(0, ToQ(c.charge->typeName));
        item->setData(0, Qt::UserRole, c.charge->typeID);
        item->setToolTip(0, ToQ(c.charge->typeName));
        item->SetNumber(1, c.volley, ToQ(FormatFloat("0.0", c.volley)));
        item->SetNumber(2, c.dps, ToQ(FormatFloat("0.0", c.dps)));
        const bool missile = !IsUnset(c.explosionRadius);
        const QString range =
            missile || IsUnset(c.falloff) ? km(c.range) : ToQ(FormatFloat("0.0", c.range / 1000)) + "+" + km(c.falloff);
        item->SetNumber(3, IsUnset(c.range) ? -1 : c.range + (IsUnset(c.falloff) ? 0 : c.falloff), range);
        if (missile)
            item->SetNumber(4, c.explosionVelocity,
                            ToQ(Format("%s m, %s m/s", FormatFloat("0", c.explosionRadius),
                                       FormatFloat("0", c.explosionVelocity))));
        else
            item->SetNumber(4, IsUnset(c.tracking) ? -1 : c.tracking,
                            IsUnset(c.tracking) ? QString() : ToQ(FormatFloat("0.0000", c.tracking)));
        item->setToolTip(4, missile ? "explosion radius and velocity" : "tracking (rad/s)");
        // The row's numbers whole, for a list too narrow to show every column.
        const QString whole = QString("%1\nvolley %2, %3 DPS, range %4, %5 %6")
                                  .arg(item->text(0), item->text(1), item->text(2), item->text(3),
                                       missile ? QString("explosion") : QString("tracking"), item->text(4));
        for (int col : {0, 1, 2, 3})
            item->setToolTip(col, whole);
        if (c.loaded) {
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int col = 0; col < 7; ++col)
                item->setFont(col, bold);
        }
        if (!c.usable)
            for (int col = 0; col < 5; ++col)
                item->setForeground(col, QColor(0xd0, 0x30, 0x30));
        if (c.charge->typeID == current)
            weaponList_->setCurrentItem(item);
    }
    // The numbers' columns as wide as their widest text (in its own font), the names the rest.
    for (int col = 1; col < 5; ++col) {
        int width = weaponList_->header()->fontMetrics().horizontalAdvance(weaponList_->headerItem()->text(col)) + 24;
        for (int i = 0; i < weaponList_->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = weaponList_->topLevelItem(i);
            width = std::max(width, QFontMetrics(item->font(col)).horizontalAdvance(item->text(col)) + 14);
        }
        weaponList_->header()->resizeSection(col, width);
    }
    int numbers = 0;
    for (int col = 1; col < weaponList_->columnCount(); ++col)
        numbers += weaponList_->header()->sectionSize(col);
    weaponList_->header()->resizeSection(0,
                                         std::max(kLeastChargeNameWidth, weaponList_->viewport()->width() - numbers));
    weaponList_->setSortingEnabled(true);
    StartPreview(std::move(charges), std::move(items));
}

bool TAmmoForm::LoadCharge(const TModule* charge, bool oneOnly)
{
    if (!charge)
        return false;
    const TSlot* weapon = Weapon();
    int loaded = 0;
    context_.history.Run([&] {
        if (oneOnly && weapon && context_.fit.Rules().LoadsCharge(*charge, *weapon->Module)) {
            context_.fit.SetCharge(*weapon, charge);
            loaded = 1;
        } else if (!oneOnly) {
            loaded = context_.fit.LoadChargeIntoAll(charge);
        }
    });
    if (loaded == 0 && !context_.fit.Simulating())
        context_.dialogs.ShowMessage(Format("no module of the fit loads %s", charge->typeName));
    return loaded > 0;
}

void TAmmoForm::FocusSearch()
{
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

} // namespace kh

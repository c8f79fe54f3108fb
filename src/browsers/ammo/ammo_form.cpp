#include "browsers/ammo/ammo_form.h"

#include "browsers/browser_tree_model.h"
#include "browsers/browser_widgets.h"
#include "browsers/busy_cursor.h"
#include "browsers/item_details.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kh {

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

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(drones ? "droneSplitter" : "ammoSplitter");
    tree_ = MakeBrowserTree(drones ? "tvDrones" : "tvAmmo", true, split);
    model_ = new TBrowserTreeModel(drones ? TDragSource::DroneBrowser : TDragSource::AmmoBrowser, {}, this);
    tree_->setModel(model_);
    details_ =
        new TItemDetails(drones ? TItemDetails::TKind::Drone : TItemDetails::TKind::Charge, context_.pictures, split);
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
            context_.session.Data().modules, all_->isChecked(), {filterActive_, filterText_, nullptr}, character,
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

void TAmmoForm::FocusSearch()
{
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

} // namespace kh

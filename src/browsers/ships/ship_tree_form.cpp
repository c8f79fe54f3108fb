/*
 * Runs the ship browser: a tree of ships with a search box above and the details of the selected
 * ship below. The toggles and the search text lead to BuildShipTree, which replaces the whole tree
 * from the session's data. A selection only updates the details; a double-click or the menu puts
 * the ship on the fit through the history. Actions read the ship from the current tree node, and a
 * node without one makes most of them do nothing.
 */
#include "browsers/ships/ship_tree_form.h"

#include "browsers/browser_tree_model.h"
#include "browsers/browser_widgets.h"
#include "browsers/busy_cursor.h"
#include "browsers/item_details.h"
#include "common/format.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kh {

namespace {

// The ship tree's pictures by index: Gallente, Minmatar, Amarr, Caldari ships, a category.
QIcon ShipTreePicture(TPictureBook& pictures, int index)
{
    // The position in this table is the picture index, so the order has to match the indexes that
    // the tree's nodes carry. An index outside 0 to 3 that is not the category's gets an empty
    // icon.
    static const int kRaceOfPicture[] = {kRaceGallente, kRaceMinmatar, kRaceAmarr, kRaceCaldari};
    if (index == kShipCategoryImage)
        return QIcon(pictures.Picture("16_CATEGORY", 2.0));
    if (index >= 0 && index < 4)
        return QIcon(pictures.Picture("16_RACE" + std::to_string(kRaceOfPicture[index]), 2.0));
    return {};
}

} // namespace

TShipTreeForm::TShipTreeForm(TBrowserContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName("ShipTreeForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    all_ = MakeToggle("btnAll", "All", "show all ships", this);
    raceGroups_ = MakeToggle("btnShowRaceGroups", "Races", "divide ships into race groups", this);
    favourites_ = MakeToggle("btnFavorites", "Favorites", "use favorites", this);
    all_->setChecked(context_.session.Config().shipsShowAll);
    raceGroups_->setChecked(context_.session.Config().shipsRaceGroups);
    // One handler serves the three buttons. It stores both saved settings whichever was clicked,
    // which does no harm as an unclicked button still has its stored state; the favourites toggle
    // is not saved.
    for (QToolButton* b : {all_, raceGroups_, favourites_}) {
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this] {
            context_.session.Config().shipsShowAll = all_->isChecked();
            context_.session.Config().shipsRaceGroups = raceGroups_->isChecked();
            BuildShipTree(context_.fit.SelectedCharacter());
        });
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    // The ship search: typed, it lists every ship whose name holds the text.
    search_ = MakeSearchBox(this);
    search_->setObjectName("edShipSearch");
    search_->setPlaceholderText("search ships");
    layout->addWidget(search_);
    // Each change of the text builds the tree again, and emptying it brings the full tree back
    // through the same call.
    connect(search_, &QLineEdit::textChanged, this, [this] { BuildShipTree(context_.fit.SelectedCharacter()); });

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("shipSplitter");
    tree_ = MakeBrowserTree("tvShips", true, split);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The model asks for pictures by index through this callback. It captures the form, which is
    // also the model's parent.
    model_ = new TBrowserTreeModel(
        TDragSource::ShipBrowser, [this](int i) { return ShipTreePicture(context_.pictures, i); }, this);
    tree_->setModel(model_);
    details_ = new TItemDetails(TItemDetails::TKind::Ship, context_.pictures, split);
    details_->UseRules(context_.session.Data().gameRules);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    menu_ = new QMenu(this);
    menu_->addAction("Activate ship", this, [this] { ActivateShip(); });
    // The entry exists only if a comparer was set before the form is built; one set later does not
    // add it.
    if (context_.compareShip)
        menu_->addAction("Add to compare list", this, [this] { AddToCompareList(); });
    addFavourite_ = menu_->addAction("Add to favorites", this, [this] { AddToFavourites(); });
    removeFavourite_ = menu_->addAction("Remove from favorites", this, [this] { RemoveFromFavourites(); });
    menu_->addSeparator();
    menu_->addAction("Expand all", this, [this] { ExpandAll(); });
    menu_->addAction("Collapse all", this, [this] { CollapseAll(); });

    // Has to follow setModel, which gives the tree the selection model this listens to.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SelectionChanged(); });
    connect(tree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double-click on a node without a ship activates nothing.
        if (const TBrowserNode* n = model_->NodeAt(i); n && n->ship)
            ActivateShip();
    });
    connect(tree_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The right button selects what it points at first.
        if (const QModelIndex i = tree_->indexAt(at); i.isValid())
            tree_->setCurrentIndex(i);
        ContextMenu()->popup(tree_->viewport()->mapToGlobal(at));
    });
}

// Gives null both when nothing is current and when the current node holds no ship, so callers test
// once.
const TShip* TShipTreeForm::SelectedShip() const
{
    const TBrowserNode* n = model_->NodeAt(tree_->currentIndex());
    return n ? n->ship : nullptr;
}

// On a node without a ship the details keep the ship they showed last.
void TShipTreeForm::SelectionChanged()
{
    const TShip* ship = SelectedShip();
    if (!ship)
        return;
    details_->ShowShip(*ship, context_.fit.SelectedCharacter());
}

// Builds either the search result or the full tree, depending on the text. The search is not given
// the toggles, so "All", "Races" and "Favorites" shape only the full tree.
void TShipTreeForm::BuildShipTree(const TCharacter* character)
{
    built_ = true;
    builtFor_ = context_.fit.SelectedCharacter();
    // Has to be read before SetTree replaces the nodes it is taken from.
    const std::vector<int32_t> expanded = ExpandedGroups(*tree_, *model_);
    TBusyCursor busy;
    tree_->setUpdatesEnabled(false);
    TGameData& data = context_.session.Data();
    TShipTreeOptions options{all_->isChecked(), raceGroups_->isChecked(), favourites_->isChecked()};
    const TShipTreeSource source{data.modules.marketLines, data.ships, context_.session.Favourites().favouriteShips,
                                 data.master};
    // Trimmed, so a text of blanks only counts as no search and shows the full tree.
    const std::string text = FromQ(search_->text().trimmed());
    if (!text.empty()) {
        model_->SetTree(SearchShipTree(source, text, character));
        // Opens the root so that the ships found are visible without a click.
        tree_->expand(model_->IndexOf(0));
        // This branch returns early and must switch the updates on itself, or the tree would stop
        // repainting.
        tree_->setUpdatesEnabled(true);
        return;
    }
    model_->SetTree(kh::BuildShipTree(source, options, character, context_.clock,
                                      [this](std::string_view line) { context_.session.WriteLog(line); }));
    // Opens the remembered groups again, so a toggle does not fold the tree under the user.
    RestoreExpanded(*tree_, *model_, expanded);
    tree_->setUpdatesEnabled(true);
}

// Ignored during a simulation, as Install is in the module browser. The change runs inside a
// history step, so a new way to set the ship from here should use the same path.
void TShipTreeForm::ActivateShip()
{
    const TShip* ship = SelectedShip();
    if (!ship || context_.fit.Simulating())
        return;
    context_.history.Run([&] { context_.fit.SetShip(ship); });
}

void TShipTreeForm::AddToCompareList()
{
    if (!context_.compareShip)
        return;
    // The comparer is shown in every case; it gets the ship only when a ship is selected.
    context_.compareShip(SelectedShip());
}

void TShipTreeForm::AddToFavourites()
{
    std::string why;
    // With no ship selected the call is skipped and no message appears; the reason is shown only
    // for a refused addition.
    if (const TShip* ship = SelectedShip(); ship && !context_.session.Favourites().AddFavourite(ship, &why))
        context_.dialogs.ShowMessage(Format(kFavouriteNotAdded, why));
}

void TShipTreeForm::RemoveFromFavourites()
{
    if (const TShip* ship = SelectedShip()) {
        std::string why;
        if (!context_.session.Favourites().RemoveFavourite(ship, &why))
            context_.dialogs.ShowMessage(Format(kFavouriteNotRemoved, why));
        // Built again whether or not the removal succeeded, since ContextMenu offers it while the
        // favourites toggle is on and a removed ship has to leave the tree.
        BuildShipTree(context_.fit.SelectedCharacter());
    }
}

void TShipTreeForm::ExpandAll()
{
    ExpandWholeTree(*tree_, *model_);
}

void TShipTreeForm::CollapseAll()
{
    CollapseWholeTree(*tree_, *model_);
}

QMenu* TShipTreeForm::ContextMenu()
{
    // A right click on the ship that is already current changes no selection and emits no signal,
    // so the details are brought up to date here.
    SelectionChanged();
    // Exactly one of the two entries is visible, chosen by the favourites toggle at the moment the
    // menu is asked for.
    addFavourite_->setVisible(!favourites_->isChecked());
    removeFavourite_->setVisible(favourites_->isChecked());
    return menu_;
}

} // namespace kh

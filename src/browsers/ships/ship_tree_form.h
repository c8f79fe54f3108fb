#pragma once

#include "browsers/browser_context.h"
#include "browsers/browser_page.h"
#include "catalogue/ship_tree.h"

#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;

namespace kh {

class TBrowserTreeModel;
class TItemDetails;

// The ship browser: the ships in their market categories (limited to what the character can fly,
// to the favourites, divided by race when asked), the selected ship's details below, and the
// ships to drag onto the fitting view.
class TShipTreeForm final : public QWidget, public TBrowserPage
{
    Q_OBJECT

public:
    explicit TShipTreeForm(TBrowserContext& context, QWidget* parent = nullptr);

    // Rebuilds the whole tree for a character (none: every ship), keeping expanded categories.
    void BuildShipTree(const TCharacter* character);
    bool Built() const { return built_; }
    const TCharacter* BuiltFor() const { return builtFor_; }
    void ShowFor(const TCharacter* character) override { BuildShipTree(character); }
    bool ShowsFor(const TCharacter* character) const override { return built_ && builtFor_ == character; }

    // The context menu's commands, on the selected node.
    void ActivateShip();
    void AddToCompareList();
    void AddToFavourites();
    void RemoveFromFavourites();
    void ExpandAll();
    void CollapseAll();
    // Shows the menu's favourites command that fits the favourites button; the menu itself.
    QMenu* ContextMenu();

    QTreeView* Tree() const { return tree_; }
    TBrowserTreeModel* Model() const { return model_; }
    TItemDetails* Details() const { return details_; }
    QToolButton* AllButton() const { return all_; }
    QToolButton* RaceGroupsButton() const { return raceGroups_; }
    QToolButton* FavouritesButton() const { return favourites_; }
    QLineEdit* SearchBox() const { return search_; }

private:
    const TShip* SelectedShip() const;
    void SelectionChanged();
    void Rebuild();

    TBrowserContext& context_;
    QToolButton* all_;
    QToolButton* raceGroups_;
    QToolButton* favourites_;
    QLineEdit* search_ = nullptr;
    QTreeView* tree_;
    TBrowserTreeModel* model_;
    TItemDetails* details_;
    QMenu* menu_;
    QAction* addFavourite_;
    QAction* removeFavourite_;
    bool built_ = false;
    const TCharacter* builtFor_ = nullptr;
};

} // namespace kh

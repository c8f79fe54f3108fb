#pragma once

#include "browsers/browser_context.h"
#include "browsers/browser_page.h"
#include "catalogue/ammo_tree.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QToolButton;
class QTreeView;

namespace kh {

class TBrowserTreeModel;
class TItemDetails;

// The ammunition browser: the charges in their market categories (or, with the filter on, every
// matching type in one flat list), the selected charge's details below, and the charges to drag
// onto a fitted module. The drone browser is the same for drones, dragged onto the drone panel
// (or added to the bay with a double-click).
class TAmmoForm final : public QWidget, public TBrowserPage
{
    Q_OBJECT

public:
    explicit TAmmoForm(TBrowserContext& context, QWidget* parent = nullptr,
                       TItemTreeKind kind = TItemTreeKind::Charges);

    void BuildAmmoTree(const TCharacter* character);
    bool Built() const { return built_; }
    const TCharacter* BuiltFor() const { return builtFor_; }
    void ShowFor(const TCharacter* character) override { BuildAmmoTree(character); }
    bool ShowsFor(const TCharacter* character) const override { return built_ && builtFor_ == character; }
    void ApplyFilter();
    void FocusSearch();
    // The weapon selected on the fitting view (none: -1): with "Weapon" on, the list narrows to the
    // charges it loads, each with what it makes of the weapon.
    void SetWeapon(int slotIndex);
    // The fit changed: the weapon's list is computed again when it is shown.
    void FitChanged();
    bool ShowsWeapon() const;
    QTreeWidget* WeaponList() const { return weaponList_; }
    QToolButton* WeaponButton() const { return weapon_; }
    // A charge for the fit: into every module that loads it, or into the selected weapon alone
    // (`oneOnly`, with Shift held); says why when nothing took it.
    bool LoadCharge(const TModule* charge, bool oneOnly);

    QTreeView* Tree() const { return tree_; }
    TBrowserTreeModel* Model() const { return model_; }
    TItemDetails* Details() const { return details_; }
    QToolButton* AllButton() const { return all_; }
    QToolButton* FilterButton() const { return filter_; }
    QLineEdit* SearchBox() const { return search_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SelectionChanged(const QModelIndex& index);
    void ShowWeaponList();
    const TSlot* Weapon() const;

    TBrowserContext& context_;
    TItemTreeKind kind_;
    QToolButton* all_;
    QLineEdit* search_;
    QToolButton* filter_;
    QTreeView* tree_;
    TBrowserTreeModel* model_;
    TItemDetails* details_;
    QToolButton* weapon_ = nullptr;
    QLabel* weaponCaption_ = nullptr;
    QTreeWidget* weaponList_ = nullptr;
    int weaponSlot_ = -1;
    bool weaponStale_ = false;
    bool built_ = false;
    const TCharacter* builtFor_ = nullptr;
    bool filterActive_ = false;
    std::string filterText_;
};

} // namespace kh

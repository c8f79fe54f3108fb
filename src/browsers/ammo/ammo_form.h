#pragma once

#include "browsers/browser_context.h"
#include "browsers/browser_page.h"
#include "catalogue/ammo_tree.h"
#include "fit/fit_preview.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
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
    ~TAmmoForm() override;

    void BuildAmmoTree(const TCharacter* character);
    bool Built() const { return built_; }
    const TCharacter* BuiltFor() const { return builtFor_; }
    void ShowFor(const TCharacter* character) override { BuildAmmoTree(character); }
    bool ShowsFor(const TCharacter* character) const override { return built_ && builtFor_ == character; }
    void ApplyFilter();
    void FocusSearch();
    // The weapon selected on the fitting view (none: -1): with "Weapon" on, the list narrows to the
    // charges it loads, each with what it makes of the weapon, and what it would make of the fit
    // in every weapon that loads it (its DPS and capacitor, filled in as they are computed on
    // worker threads).
    void SetWeapon(int slotIndex);
    // The fit changed: the weapon's list is computed again when it is shown.
    void FitChanged();
    bool ShowsWeapon() const;
    // Stops the fit's numbers under way (before what they read, the pilot's skills, changes).
    void StopPreview();
    // Whether the fit's numbers are still coming.
    bool PreviewRunning() const { return previewDelivered_ < previewCount_; }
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
    void StartPreview(std::vector<const TModule*> charges, std::vector<QTreeWidgetItem*> items);
    void ShowPreviewValue(QTreeWidgetItem* item, const TModule* charge, const TPreviewNumbers& n);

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
    std::unique_ptr<TPreviewRun> preview_;
    int previewGeneration_ = 0;
    size_t previewCount_ = 0, previewDelivered_ = 0;
    TPreviewNumbers previewBase_;
    bool built_ = false;
    const TCharacter* builtFor_ = nullptr;
    bool filterActive_ = false;
    std::string filterText_;
};

} // namespace kh

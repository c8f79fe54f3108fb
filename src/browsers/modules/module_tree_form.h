#pragma once

#include "browsers/browser_context.h"
#include "browsers/browser_page.h"
#include "catalogue/module_list.h"
#include "fit/fit_preview.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeView;

namespace kh {

class TBrowserTreeModel;
class TItemDetails;
class TModuleListModel;

// The module browser: the module categories above the list of the selected category's modules
// (or, with the filter on, of the modules matching a text or a search template), the selected
// module's details below, and the modules to drag onto the fitting view or to install with a
// double-click.
class TModuleTreeForm final : public QWidget, public TBrowserPage
{
    Q_OBJECT

public:
    // `implants`: the browser of implants and boosters, which works as the modules' does.
    explicit TModuleTreeForm(TBrowserContext& context, QWidget* parent = nullptr, bool implants = false);
    ~TModuleTreeForm() override;
    bool BrowsesImplants() const { return implants_; }

    // Fills the search-template box (after the start-up load).
    void FillTemplates();
    void BuildModuleTree(const TCharacter* character);
    void RefreshModuleList();
    const TCharacter* BuiltFor() const { return builtFor_; }
    // The tree is built again too, so that its root names the character the list is for.
    void ShowFor(const TCharacter* character) override
    {
        BuildModuleTree(character);
        RefreshModuleList();
    }
    // (A tree not built yet shows for no one: the implants' is built when its tab comes to the front.)
    bool ShowsFor(const TCharacter* character) const override { return built_ && builtFor_ == character; }
    // Applies the filter button's state and the text (the filter button's click).
    void ApplyFilter();
    // Installs into the first free slot, or says there is none.
    void Install(const TModule* module);
    void AddToCompareList();
    void AddToFavourites();
    void RemoveFromFavourites();
    // Sorts the list as a click on its column does (the name, or a preview column: the most gained
    // first).
    void SortClicked(int column = 0);
    // With a slot selected and the list narrowed to what fits it, the preview columns: what each
    // module would change, computed on worker threads and filled in as they come, computed again
    // when the fit changes (the window calls FitChanged) and the list never waiting for them.
    void FitChanged();
    // Stops a preview under way (before what it reads, the pilot's skills, changes).
    void StopPreview();
    // Whether a preview's values are still coming.
    bool PreviewRunning() const { return previewDelivered_ < previewCount_; }
    // Focuses the filter text.
    void FocusSearch();
    // The slot selected in the shipyard (-1: none): with "Slot" on, the list holds only what fits it.
    void SetSlot(int slotIndex);
    QToolButton* SlotFilterButton() const { return slotFilter_; }
    QMenu* ListMenu();

    QTreeView* Tree() const { return tree_; }
    QTreeView* List() const { return list_; }
    TBrowserTreeModel* TreeModel() const { return treeModel_; }
    TModuleListModel* ListModel() const { return listModel_; }
    TItemDetails* Details() const { return details_; }
    QToolButton* AllButton() const { return all_; }
    QToolButton* FavouritesButton() const { return favourites_; }
    QToolButton* FilterButton() const { return filter_; }
    QLineEdit* SearchBox() const { return search_; }
    QComboBox* TemplateBox() const { return templates_; }
    QSplitter* Splitter() const { return split_; }
    bool FilterActive() const { return filterActive_; }
    bool SortAscending() const { return sortAscending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool implants_ = false;
    bool built_ = false;
    const TModule* SelectedModule() const;
    const TSlot* SelectedSlot() const;
    void StartPreview();
    void TextEdited();
    void TemplateChosen(int index);

    TBrowserContext& context_;
    QToolButton* all_;
    QToolButton* favourites_;
    QLineEdit* search_;
    QComboBox* templates_;
    QToolButton* slotFilter_ = nullptr;
    int slot_ = -1;
    QToolButton* filter_;
    QSplitter* split_;
    QTreeView* tree_;
    QTreeView* list_;
    TBrowserTreeModel* treeModel_;
    TModuleListModel* listModel_;
    TItemDetails* details_;
    QMenu* listMenu_;
    QAction* addFavourite_;
    QAction* removeFavourite_;
    const TCharacter* builtFor_ = nullptr;
    bool filterActive_ = false;
    std::string filterText_;
    const TModule* activeTemplate_ = nullptr;
    QString sortCaption_;
    bool sortAscending_ = true;
    bool changingText_ = false;
    bool changingTemplate_ = false;
    std::unique_ptr<TPreviewRun> preview_;
    int previewGeneration_ = 0;
    size_t previewCount_ = 0, previewDelivered_ = 0;
    bool previewStale_ = false; // the fit changed while the browser was out of sight
    int sortColumn_ = 0;
};

} // namespace kh

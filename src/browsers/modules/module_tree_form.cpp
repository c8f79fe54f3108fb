/*
 * Drives the module browser and its implant variant, where a toggle, a typed text, a template, a
 * tree category or a slot decides what the list holds. These inputs end in RefreshModuleList,
 * which refills the list from the session's modules: by the current tree category, or with no
 * category while the filter is on and the tree is hidden. A refill then restarts the preview,
 * whose workers post their numbers back to the window's thread, where a generation number tells
 * current values from outdated ones. Widget changes made by code would set off the same handlers
 * as the user's, so two flags and a signal blocker keep them quiet.
 */
#include "browsers/modules/module_tree_form.h"

#include "browsers/browser_tree_model.h"
#include "browsers/browser_widgets.h"
#include "browsers/busy_cursor.h"
#include "browsers/item_details.h"
#include "browsers/modules/module_list_model.h"
#include "common/format.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kh {

TModuleTreeForm::TModuleTreeForm(TBrowserContext& context, QWidget* parent, bool implants)
    : QWidget(parent), implants_(implants), context_(context)
{
    setObjectName(implants ? "ImplantTreeForm" : "ModuleTreeForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    all_ = MakeToggle("btnAll", "All", "show all modules", this);
    all_->setChecked(context_.session.Config().modulesShowAll);
    favourites_ = MakeToggle("btnFavorites", "Favorites", "use favorites", this);
    search_ = MakeSearchBox(this);
    templates_ = new QComboBox(this);
    templates_->setObjectName("cbFilterType");
    templates_->setToolTip("select a search template");
    templates_->addItem(ToQ(kAllModulesTemplate));
    filter_ = MakeToggle("btnFilter", "Filter", "activate filter", this);
    slotFilter_ = MakeToggle("btnSlotFilter", "Slot", "show only what fits the slot selected in the shipyard", this);
    // Checked but disabled: narrowing takes effect with the first usable slot SetSlot receives,
    // without a press of the button.
    slotFilter_->setChecked(true);
    slotFilter_->setEnabled(false);
    bar->addWidget(all_);
    bar->addWidget(favourites_);
    bar->addWidget(slotFilter_);
    bar->addStretch(1);
    bar->addWidget(filter_);
    layout->addLayout(bar);
    auto* searchBar = new QHBoxLayout;
    searchBar->addWidget(search_, 3);
    searchBar->addWidget(templates_, 2);
    layout->addLayout(searchBar);

    // Two splitters are nested so that hiding the tree in ApplyFilter gives its room to the list
    // and leaves the share of the details alone.
    auto* outer = new QSplitter(Qt::Vertical, this);
    outer->setObjectName("moduleDetailsSplitter");
    split_ = new QSplitter(Qt::Vertical, outer);
    split_->setObjectName("moduleSplitter");
    tree_ = MakeBrowserTree("tvModules", false, split_);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    treeModel_ = new TBrowserTreeModel(TDragSource::ModuleBrowser, {}, this);
    tree_->setModel(treeModel_);
    list_ = new QTreeView(split_);
    list_->setObjectName("lvModules");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->header()->setSectionsClickable(true);
    list_->header()->setStretchLastSection(true);
    // Lets eventFilter see Return and Enter before the list handles them.
    list_->installEventFilter(this);
    listModel_ = new TModuleListModel(this);
    list_->setModel(listModel_);
    // QSplitter scales these sizes to the room it has, so they work as a ratio: a saved height of
    // 150 against 300 gives the tree about a third.
    split_->setSizes({context_.session.Config().modulesTreeHeight, 300});
    details_ = new TItemDetails(TItemDetails::TKind::Module, context_.pictures, outer);
    details_->UseRules(context_.session.Data().gameRules);
    outer->setStretchFactor(0, 3);
    outer->setStretchFactor(1, 2);
    layout->addWidget(outer, 1);

    listMenu_ = new QMenu(this);
    if (context_.compareModule)
        listMenu_->addAction("Add to compare list", this, [this] { AddToCompareList(); });
    addFavourite_ = listMenu_->addAction("Add to favorites", this, [this] { AddToFavourites(); });
    removeFavourite_ = listMenu_->addAction("Remove from favorites", this, [this] { RemoveFromFavourites(); });
    auto* treeMenu = new QMenu(this);
    treeMenu->addAction("Expand all", this, [this] { ExpandWholeTree(*tree_, *treeModel_); });
    treeMenu->addAction("Collapse all", this, [this] { CollapseWholeTree(*tree_, *treeModel_); });

    connect(all_, &QToolButton::clicked, this, [this] {
        context_.session.Config().modulesShowAll = all_->isChecked();
        RefreshModuleList();
    });
    connect(favourites_, &QToolButton::clicked, this, [this] { RefreshModuleList(); });
    connect(slotFilter_, &QToolButton::clicked, this, [this] { RefreshModuleList(); });
    connect(filter_, &QToolButton::clicked, this, [this] { ApplyFilter(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { TextEdited(); });
    connect(templates_, &QComboBox::currentIndexChanged, this, [this](int i) { TemplateChosen(i); });
    // setModel gives a view a new selection model, so this connection has to come after it. An
    // invalid index means that nothing is current, and the list then stays as it is.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid())
            RefreshModuleList();
    });
    connect(tree_, &QTreeView::customContextMenuRequested, this, [this, treeMenu](const QPoint& at) {
        if (const QModelIndex i = tree_->indexAt(at); i.isValid())
            tree_->setCurrentIndex(i);
        treeMenu->popup(tree_->viewport()->mapToGlobal(at));
    });
    // Without a current row the index gives row -1 and ModuleAt has to answer null; the details
    // then keep the module they showed last.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        const TModule* m = listModel_->ModuleAt(i.row());
        if (!m)
            return;
        details_->ShowModule(*m, context_.fit.SelectedCharacter());
    });
    connect(list_, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { Install(listModel_->ModuleAt(i.row())); });
    connect(list_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        if (const QModelIndex i = list_->indexAt(at); i.isValid())
            list_->setCurrentIndex(i);
        ListMenu()->popup(list_->viewport()->mapToGlobal(at));
    });
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) { SortClicked(section); });
    // The signal comes from dragging the handle, not from hiding the tree, so switching the filter
    // on does not overwrite the saved height.
    connect(split_, &QSplitter::splitterMoved, this,
            [this] { context_.session.Config().modulesTreeHeight = split_->sizes().value(0); });
}

void TModuleTreeForm::FillTemplates()
{
    // Clearing and filling the box moves its current index, which would run TemplateChosen and
    // switch the filter as if the user had chosen something.
    changingTemplate_ = true;
    templates_->clear();
    templates_->addItem(ToQ(kAllModulesTemplate));
    // The first entry carries no data and stands for no template. The others carry a bare pointer
    // that TemplateChosen casts back, so the box must be filled again whenever these template
    // objects are replaced.
    for (const auto& entry : context_.session.Data().templates)
        templates_->addItem(ToQ(entry.object->typeName), QVariant::fromValue(static_cast<void*>(entry.object)));
    changingTemplate_ = false;
}

// Replaces the whole tree, carrying the open groups and the selected category over to the new one.
// It does not refill the list; a caller that needs this calls RefreshModuleList afterwards, as
// ShowFor does.
void TModuleTreeForm::BuildModuleTree(const TCharacter* character)
{
    builtFor_ = context_.fit.SelectedCharacter();
    built_ = true;
    // Read before SetTree, because the indexes of the old tree mean nothing in the new one.
    const std::vector<int32_t> expanded = ExpandedGroups(*tree_, *treeModel_);
    const int selectedNode = treeModel_->NodeOf(tree_->currentIndex());
    const TBrowserNode* selected = treeModel_->NodeAt(tree_->currentIndex());
    // A category is remembered by its group, since its node number can shift: group 55 at node 12
    // may come back as node 9. The root is node 0 in both trees and needs no lookup. With no
    // selection, or with a category that is gone, the result is negative and nothing is selected
    // again.
    const int32_t selectedGroup = selected && selected->hasCategory ? selected->groupID : -1;
    TBusyCursor busy;
    tree_->setUpdatesEnabled(false);
    // Selecting the category again would otherwise run RefreshModuleList from inside the rebuild,
    // while updates of the tree are still off.
    const QSignalBlocker quiet(tree_->selectionModel());
    treeModel_->SetTree(kh::BuildModuleTree(
        context_.session.Data().modules.marketLines, {all_->isChecked(), favourites_->isChecked(), implants_},
        character, context_.clock, [this](std::string_view line) { context_.session.WriteLog(line); }));
    RestoreExpanded(*tree_, *treeModel_, expanded);
    // The category that was selected stays selected, so the list refilled after it shows the same place.
    const int again = selectedNode == 0 ? 0 : selectedGroup >= 0 ? treeModel_->Tree().FindCategory(selectedGroup) : -1;
    if (again >= 0)
        tree_->setCurrentIndex(treeModel_->IndexOf(again));
    tree_->setUpdatesEnabled(true);
}

// Refills the list from the present state of the buttons, the applied filter, the slot and the
// tree. It is the common end of the handlers, so a new kind of input only has to set its state and
// call this.
void TModuleTreeForm::RefreshModuleList()
{
    // What the list holds next is previewed afresh.
    struct TRestart
    {
        TModuleTreeForm& form;
        // Runs on each way out, the early returns included, and after the list has its new rows,
        // so a return added later needs no call of its own.
        ~TRestart() { form.StartPreview(); }
    } restart{*this};
    const TModuleList& modules = context_.session.Data().modules;
    const TCharacter* character = context_.fit.SelectedCharacter();
    const TModuleBrowserOptions options{all_->isChecked(), favourites_->isChecked(), implants_};
    TModuleFilter filter{filterActive_, filterText_, activeTemplate_, {}};
    // Narrowing needs a usable slot, the button checked and an active ship; if one is lacking,
    // filter.slot stays empty and the slot plays no part.
    if (const TSlot* slot = SelectedSlot(); slot && slotFilter_->isChecked() && context_.fit.ActiveShip())
        filter.slot = NarrowingFor(*context_.fit.ActiveShip(), *slot);
    auto fill = [&](std::optional<int32_t> category, const std::string& place) {
        // The module the player is on stays current when the list still holds it.
        const TModule* current = SelectedModule();
        list_->setUpdatesEnabled(false);
        // New contents can move or drop rows, so the current module is remembered by pointer and
        // looked up again. A negative row means that it is no longer listed or that there was
        // none.
        listModel_->SetContents(FillModuleList(modules, context_.session.Favourites().favouriteModules, options, filter,
                                               character, category, place));
        if (const int row = listModel_->RowOf(current); row >= 0)
            list_->setCurrentIndex(listModel_->index(row, 0));
        list_->setUpdatesEnabled(true);
    };
    if (filterActive_) {
        fill(std::nullopt, std::string(kSearchResults));
        return;
    }
    // The tree is built on first need. While the filter is on this point is not reached, so a
    // search alone does not build it.
    if (treeModel_->rowCount() == 0)
        BuildModuleTree(character);
    const QModelIndex current = tree_->currentIndex();
    const TBrowserNode* node = treeModel_->NodeAt(current);
    // The root and an empty selection name no category; the list then keeps the rows it has.
    if (!node || !node->hasCategory)
        return;
    listModel_->SetCaption({});
    fill(node->groupID, PlaceText(treeModel_->Tree(), treeModel_->NodeOf(current)));
}

// Copies the button and the text into the state that later refreshes read, so typing does not
// count until it is applied. After "arm" was applied, shortening it to "ar" leaves the list
// filtered by "arm".
void TModuleTreeForm::ApplyFilter()
{
    filterActive_ = filter_->isChecked();
    filterText_ = FromQ(search_->text());
    split_->widget(0)->setVisible(!filterActive_);
    RefreshModuleList();
}

// A typed text and a template exclude each other: typing sets the box back to its first entry and
// drops the template, while TemplateChosen empties the text.
void TModuleTreeForm::TextEdited()
{
    // Set while TemplateChosen clears the search box; going on would drop the template it has just
    // stored.
    if (changingText_)
        return;
    changingTemplate_ = true;
    templates_->setCurrentIndex(0);
    changingTemplate_ = false;
    activeTemplate_ = nullptr;
    // Filtering follows the typing from the third character on; it switches the filter on
    // itself, so no press of the button is needed.
    if (search_->text().size() > 2) {
        // setChecked does not emit clicked, so ApplyFilter has to be called by hand.
        filter_->setChecked(true);
        ApplyFilter();
    } else if (search_->text().isEmpty() && filter_->isChecked()) {
        filter_->setChecked(false); // an emptied search goes back to the categories
        ApplyFilter();
    }
}

void TModuleTreeForm::TemplateChosen(int index)
{
    if (changingTemplate_)
        return;
    // Index 0 is the entry for all modules and -1 an empty box; both mean no template.
    activeTemplate_ = index <= 0 ? nullptr : static_cast<const TModule*>(templates_->itemData(index).value<void*>());
    if (activeTemplate_) {
        // clear emits textChanged at once, inside this call, so the flag has to surround it.
        changingText_ = true;
        search_->clear();
        changingText_ = false;
    }
    filter_->setChecked(activeTemplate_ != nullptr);
    ApplyFilter();
}

// Turns the flat slot index into a row and a number that starts at 1: with eight slots to a row,
// index 10 is row 1, number 3. Gives null for -1, for an index out of range and for a slot that is
// not enabled, so callers need only one test.
const TSlot* TModuleTreeForm::SelectedSlot() const
{
    if (slot_ < 0 || slot_ >= kSlotCount)
        return nullptr;
    const TSlot& slot = context_.fit.Slot(slot_ / kSlotsPerRow, slot_ % kSlotsPerRow + 1);
    return slot.Enabled ? &slot : nullptr;
}

void TModuleTreeForm::SetSlot(int slotIndex)
{
    if (slotIndex == slot_)
        return;
    // The index is kept rather than the slot, so SelectedSlot asks the fit anew each time and sees
    // whether the slot is still enabled.
    slot_ = slotIndex;
    const TSlot* slot = SelectedSlot();
    slotFilter_->setEnabled(slot != nullptr);
    // Indexed by SlotType, so the order of the words has to follow its values from 0 on.
    static const char* const kRows[] = {"high", "medium", "low", "rig"};
    slotFilter_->setToolTip(slot
                                ? ToQ(Format("show only what fits the %s slot %d", kRows[slot->SlotType], slot->SlotNr))
                                : QString("select a slot in the shipyard to see only what fits it"));
    RefreshModuleList();
}

const TModule* TModuleTreeForm::SelectedModule() const
{
    return listModel_->ModuleAt(list_->currentIndex().row());
}

// Does nothing, and shows no message, without a module or during a simulation. The result leaves
// the history step through a captured variable, so the message comes up only after that step has
// ended.
void TModuleTreeForm::Install(const TModule* module)
{
    if (!module || context_.fit.Simulating())
        return;
    bool installed = false;
    context_.history.Run([&] { installed = context_.fit.InstallInFirstFreeSlot(module); });
    // The fit's own reason goes first; the general text about a missing slot serves when it gave
    // none.
    if (!installed)
        context_.dialogs.ShowMessage(context_.fit.LastRefusal().empty() ? std::string(kNoSlotAvailable)
                                                                        : context_.fit.LastRefusal());
}

void TModuleTreeForm::AddToCompareList()
{
    // The menu leaves its entry out when there is no comparer, but this method is public and has
    // to test for itself.
    if (const TModule* m = SelectedModule(); m && context_.compareModule)
        context_.compareModule(m);
}

void TModuleTreeForm::AddToFavourites()
{
    std::string why;
    if (const TModule* m = SelectedModule(); m && !context_.session.Favourites().AddFavourite(m, &why))
        context_.dialogs.ShowMessage(Format(kFavouriteNotAdded, why));
}

// The list is refilled because ListMenu offers this entry while only favourites are wanted, and
// the removed module has to leave the view.
void TModuleTreeForm::RemoveFromFavourites()
{
    if (const TModule* m = SelectedModule()) {
        std::string why;
        if (!context_.session.Favourites().RemoveFavourite(m, &why))
            context_.dialogs.ShowMessage(Format(kFavouriteNotRemoved, why));
        RefreshModuleList();
    }
}

// Column 0 sorts by name, the others by a preview gain. A column above 0 without a preview falls
// through to the name.
void TModuleTreeForm::SortClicked(int column)
{
    // A first click on column 3 sorts descending, a second one ascending, and a click on column 4
    // starts descending again.
    if (column > 0 && listModel_->Previewing()) {
        // The most gained first, then the other way round.
        sortAscending_ = column == sortColumn_ ? !sortAscending_ : false;
        sortColumn_ = column;
        sortCaption_.clear();
        listModel_->SortByPreview(column, sortAscending_);
        return;
    }
    const QString caption = listModel_->Caption();
    // The direction flips only if the last sort was also by name and under the same caption.
    // Another category, or a return from a preview column, starts at A-Z again.
    sortAscending_ = caption != sortCaption_ || sortColumn_ != 0 ? true : !sortAscending_;
    sortCaption_ = caption;
    sortColumn_ = 0;
    listModel_->SortByName(sortAscending_);
}

// The workers post to this object, so they are joined while it is still whole, before its members
// and the widget base are destroyed.
TModuleTreeForm::~TModuleTreeForm()
{
    StopPreview();
}

// The order matters: once the workers are joined nothing more is posted, and raising the
// generation then outdates the values still waiting in the event queue. With both counts at 0,
// PreviewRunning answers false.
void TModuleTreeForm::StopPreview()
{
    preview_.reset(); // joins the workers
    ++previewGeneration_;
    previewCount_ = previewDelivered_ = 0;
}

void TModuleTreeForm::FitChanged()
{
    if (listModel_->Previewing())
        StartPreview();
}

void TModuleTreeForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (previewStale_)
        StartPreview();
}

// Ends the old run, decides whether the preview columns apply, then starts workers on a snapshot
// of the fit. An unmet condition takes the columns away; a hidden browser keeps them but leaves
// the computing to showEvent.
void TModuleTreeForm::StartPreview()
{
    StopPreview();
    previewStale_ = false;
    const TSlot* slot = SelectedSlot();
    TFit& fit = context_.fit;
    if (implants_ || !slot || !slot->Enabled || !slotFilter_->isChecked() || !fit.ActiveShip() || fit.Simulating()) {
        if (listModel_->Previewing()) {
            listModel_->SetPreview(false);
            list_->header()->setStretchLastSection(true);
        }
        return;
    }
    // The present numbers of the fit become the base that the gains are measured against, so this
    // comes before any value arrives.
    listModel_->SetPreview(true, PreviewNumbersOf(fit.Result()));
    if (!isVisible()) {
        previewStale_ = true; // computed when the browser comes to the front
        return;
    }
    // Results are matched by module and not by row, because the user may sort the list while they
    // are coming in.
    std::vector<const TModule*> candidates;
    for (int row = 0; row < listModel_->rowCount(); ++row)
        candidates.push_back(listModel_->ModuleAt(row));
    previewCount_ = candidates.size();
    // Copied into the callback to recognise its own run. The number of threads is clamped because
    // hardware_concurrency may report 0: 0 gives one thread and 8 gives two.
    const int generation = previewGeneration_;
    // Each value to the list on the window's thread, unless a newer preview took its place.
    preview_ =
        std::make_unique<TPreviewRun>(SnapshotOf(fit, context_.clock.Now()), slot->Index(), candidates,
                                      TPreviewAs::Module, std::clamp(std::thread::hardware_concurrency(), 1u, 2u),
                                      [this, generation, candidates](size_t i, const TPreviewNumbers& n) {
                                          // This runs on a worker thread, which must not touch the
                                          // widgets or the model; the queued call moves the work
                                          // to the thread of the form.
                                          QMetaObject::invokeMethod(
                                              this,
                                              [this, generation, module = candidates[i], n] {
                                                  if (generation != previewGeneration_)
                                                      return;
                                                  listModel_->SetPreviewValue(module, n);
                                                  // Counted only for the current generation, so
                                                  // PreviewRunning turns false when the last value of
                                                  // this run is in.
                                                  ++previewDelivered_;
                                              },
                                              Qt::QueuedConnection);
                                      });
    // The names keep room to be read; the changes take what they need, the list scrolling sideways
    // in a narrow column.
    QHeaderView* header = list_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    // Only a name column under 150 pixels is changed, so a wider one set by the user stays. A
    // viewport of 400 gives 200, one of 200 gives the minimum of 150.
    if (header->sectionSize(0) < 150)
        header->resizeSection(0, std::max(150, list_->viewport()->width() / 2));
    for (int c = 1; c <= TModuleListModel::kPreviewColumns; ++c)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void TModuleTreeForm::FocusSearch()
{
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

// Sets which favourites entry is visible before handing the menu out, so it has to be called each
// time the menu is shown.
QMenu* TModuleTreeForm::ListMenu()
{
    addFavourite_->setVisible(!favourites_->isChecked());
    removeFavourite_->setVisible(favourites_->isChecked());
    return listMenu_;
}

// Return and the keypad's Enter install the current module, and true keeps the key from the list.
// Without a module the key goes on as usual.
bool TModuleTreeForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SelectedModule()) {
            Install(SelectedModule());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace kh

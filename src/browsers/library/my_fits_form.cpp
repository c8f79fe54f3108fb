/*
 * Lists the player's fits and the starter set-ups in a searchable tree and runs the actions on the
 * selected one. Rebuild reads the folders into fits_, and ShowTree turns that list and the search
 * text into rows that hold only an index into fits_. Selected turns the current row back into a
 * fit, and both the actions and UpdateButtons start from it. Because the rows hold indexes,
 * replacing fits_ must be followed by ShowTree. Rename, duplicate and delete change the files
 * first and then call Rebuild, after which earlier pointers into the list no longer hold.
 */
#include "browsers/library/my_fits_form.h"

#include "browsers/browser_widgets.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

// Holds the fit's index in TMyFits::fits; a negative value marks a row that only groups others.
constexpr int kFitRole = Qt::UserRole + 1;

// Adds the nodes and, by recursion, their children. A null parent puts them at the top level of
// the tree. The fits must be the list the nodes were made from, since n.fit is used as an index
// into it unchecked.
void AddNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TMyFitsNode>& nodes, const TMyFits& fits)
{
    for (const TMyFitsNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, ToQ(n.caption));
        item->setData(0, kFitRole, n.fit);
        if (n.fit >= 0) {
            const TMyFit& f = fits.fits[static_cast<size_t>(n.fit)];
            item->setToolTip(
                0, ToQ(f.starter ? "a starter set-up of the program (opened as a new fit)" : f.file.string()));
            if (f.starter) {
                QFont italic = item->font(0);
                italic.setItalic(true);
                item->setFont(0, italic);
                // Starters borrow the colour of disabled text but stay enabled, since they can
                // still be selected and opened.
                item->setForeground(0, tree->palette().brush(QPalette::Disabled, QPalette::Text));
            }
        }
        AddNodes(item, tree, n.children, fits);
    }
}

} // namespace

TMyFitsForm::TMyFitsForm(TBrowserContext& context, std::filesystem::path mine, std::filesystem::path starters,
                         std::function<bool(const std::filesystem::path&, bool)> open, QWidget* parent)
    : QWidget(parent), context_(context), mine_(std::move(mine)), starters_(std::move(starters)), open_(std::move(open))
{
    setObjectName("MyFitsForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    search_ = MakeSearchBox(this);
    search_->setObjectName("edFitSearch");
    search_->setPlaceholderText("search fits, ships, ship groups");
    layout->addWidget(search_);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("treeFits");
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    // Qt builds the context menu from the tree's own actions, in the order in which they were
    // added.
    tree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(tree_, 1);
    // Two buttons a row: the column of browsers stays narrow.
    auto* buttons = new QGridLayout;
    int placed = 0;
    // Makes a tool button and a menu action that run the same method, so the two cannot drift
    // apart. The grid place follows from the count: the third button has placed == 2 and lands in
    // row 1, column 0. "Open" must be made first, as UpdateButtons knows it by its position.
    auto button = [&](const char* name, const char* text, const char* tip, bool (TMyFitsForm::*run)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, placed / 2, placed % 2);
        ++placed;
        connect(b, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
        auto* a = new QAction(text, tree_);
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        tree_->addAction(a);
        return b;
    };
    open_button_ =
        button("btnOpenFit", "Open", "open the fit in the shipyard (double-click)", &TMyFitsForm::OpenSelected);
    rename_ =
        button("btnRenameFit", "Rename", "give the fit another name (its file follows)", &TMyFitsForm::RenameSelected);
    duplicate_ = button("btnDuplicateFit", "Duplicate", "a copy of the fit beside it", &TMyFitsForm::DuplicateSelected);
    delete_ = button("btnDeleteFit", "Delete", "delete the fit's file (asks first)", &TMyFitsForm::DeleteSelected);
    layout->addLayout(buttons);
    // Beside the fit shown, in the menu only (the window shows its tabs once there are two).
    openInNewTab_ = new QAction("Open in New Tab", tree_);
    openInNewTab_->setObjectName("acOpenFitInNewTab");
    connect(openInNewTab_, &QAction::triggered, this, [this] { OpenSelectedInNewTab(); });
    // Inserted before the action at position 1, which is "Rename", so the menu reads Open, Open in
    // New Tab, Rename, Duplicate, Delete.
    tree_->insertAction(tree_->actions().value(1), openInNewTab_);

    connect(search_, &QLineEdit::textChanged, this, [this] { ShowTree(); });
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Group and ship rows can be activated too; they hold a negative index and open nothing.
        if (item && item->data(0, kFitRole).toInt() >= 0)
            OpenSelected();
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // Comes last because it ends in UpdateButtons, which needs the buttons and openInNewTab_ to
    // exist.
    Rebuild();
}

void TMyFitsForm::Rebuild()
{
    fits_ = ReadMyFits(mine_, starters_, context_.session.Data().ships);
    ShowTree();
}

void TMyFitsForm::ShowTree()
{
    const TMyFit* before = Selected();
    // Clearing the tree deletes its rows, so the selection is remembered by file and looked up
    // again among the new rows. A search that leaves the fit out finds no match.
    const std::filesystem::path selectedFile = before ? before->file : std::filesystem::path();
    tree_->clear();
    AddNodes(nullptr, tree_, MyFitsTree(fits_, FromQ(search_->text())), fits_);
    // A search opens what it found; a short list shows whole, a long one its groups only.
    if (!search_->text().trimmed().isEmpty() || fits_.fits.size() <= 40)
        tree_->expandAll();
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const int fit = (*it)->data(0, kFitRole).toInt();
        if (fit >= 0 && fits_.fits[static_cast<size_t>(fit)].file == selectedFile) {
            tree_->setCurrentItem(*it);
            // Scrolling to the row also opens the groups above it, so it can be seen in a long
            // list that was left closed.
            tree_->scrollToItem(*it);
        }
    }
    // Called directly because the tree signals only a change of the current row, and there may
    // have been none.
    UpdateButtons();
}

const TMyFit* TMyFitsForm::Selected() const
{
    const QTreeWidgetItem* item = tree_->currentItem();
    const int fit = item ? item->data(0, kFitRole).toInt() : -1;
    // The upper bound matters during Rebuild, where fits_ is already replaced while the old rows
    // are still in the tree.
    return fit >= 0 && static_cast<size_t>(fit) < fits_.fits.size() ? &fits_.fits[static_cast<size_t>(fit)] : nullptr;
}

void TMyFitsForm::UpdateButtons()
{
    const TMyFit* f = Selected();
    open_button_->setEnabled(f != nullptr);
    // Starters can be opened but not renamed, duplicated or deleted here.
    for (QToolButton* b : {rename_, duplicate_, delete_})
        b->setEnabled(f && !f->starter);
    const QList<QAction*> actions = tree_->actions();
    // Position 0 is "Open" and works for any fit. The loop also gives "Open in New Tab" the rule
    // for the player's own fits, so the line after it has to set that action again.
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setEnabled(i == 0 ? f != nullptr : f && !f->starter);
    // The callback is a public member, still empty while the constructor runs, so the action
    // starts disabled; it is checked again at each update.
    openInNewTab_->setEnabled(f && openInNewTab);
}

bool TMyFitsForm::OpenSelectedInNewTab()
{
    const TMyFit* f = Selected();
    return f && openInNewTab && openInNewTab(f->file, !f->starter);
}

bool TMyFitsForm::OpenSelected()
{
    const TMyFit* f = Selected();
    // The second argument says whether the file is the player's own. open_ is called without a
    // test, so the constructor must be given a callable function.
    return f && open_(f->file, !f->starter);
}

bool TMyFitsForm::RenameSelected()
{
    const TMyFit* f = Selected();
    if (!f || f->starter)
        return false;
    std::string name = f->name;
    // Cancelling, an empty name and an unchanged name all end here without touching the file.
    if (!context_.dialogs.InputBox("Rename fit", "the fit's new name", name) || name.empty() || name == f->name)
        return false;
    std::filesystem::path renamed;
    std::string why;
    if (!RenameMyFit(*f, name, &renamed, &why)) {
        context_.dialogs.ShowMessage(why);
        return false;
    }
    // Copied because f points into fits_, which Rebuild replaces.
    const std::filesystem::path from = f->file;
    Rebuild();
    // The fit in the shipyard from that file goes by the new name too.
    if (fileChanged)
        fileChanged(from, renamed, name);
    return true;
}

bool TMyFitsForm::DuplicateSelected()
{
    const TMyFit* f = Selected();
    if (!f || f->starter)
        return false;
    std::string why;
    if (!DuplicateMyFit(*f, nullptr, &why)) {
        context_.dialogs.ShowMessage(why);
        return false;
    }
    // No fileChanged call here: the original keeps its file and name.
    Rebuild();
    return true;
}

bool TMyFitsForm::DeleteSelected()
{
    const TMyFit* f = Selected();
    if (!f || f->starter)
        return false;
    if (!context_.dialogs.AskYesNo("delete the fit \"" + f->name + "\" (" + f->file.filename().string() + ")?"))
        return false;
    std::string why;
    // Taken before the list is read again, as f is no longer valid after that.
    const std::filesystem::path from = f->file;
    if (!DeleteMyFit(*f, &why)) {
        context_.dialogs.ShowMessage(why);
        return false;
    }
    Rebuild();
    // Told after Rebuild, so a listener that asks for Fits() gets the list without the deleted
    // fit.
    if (fileChanged)
        fileChanged(from, {}, {});
    return true;
}

} // namespace kh

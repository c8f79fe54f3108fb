#include "browsers/browser_widgets.h"

#include "browsers/browser_tree_model.h"

#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

namespace kh {

QToolButton* MakeToggle(const QString& name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setAutoRaise(true);
    return b;
}

QLineEdit* MakeSearchBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName("edSearch");
    box->setToolTip("filter text");
    box->setPlaceholderText("filter text");
    box->setClearButtonEnabled(true);
    return box;
}

QTreeView* MakeBrowserTree(const QString& name, bool dragging, QWidget* parent)
{
    auto* tree = new QTreeView(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (dragging) {
        tree->setDragEnabled(true);
        tree->setDragDropMode(QAbstractItemView::DragOnly);
    }
    return tree;
}

std::vector<int32_t> ExpandedGroups(const QTreeView& view, const TBrowserTreeModel& model)
{
    std::vector<int32_t> groups;
    for (int n : model.Tree().TreeOrder()) {
        const TBrowserNode& node = model.Tree().nodes[static_cast<size_t>(n)];
        if (node.hasCategory && view.isExpanded(model.IndexOf(n)))
            groups.push_back(node.groupID);
    }
    return groups;
}

void RestoreExpanded(QTreeView& view, const TBrowserTreeModel& model, const std::vector<int32_t>& groups)
{
    for (int n : NodesToExpand(model.Tree(), groups))
        view.expand(model.IndexOf(n));
}

void ExpandWholeTree(QTreeView& view, const TBrowserTreeModel& model)
{
    if (model.rowCount() > 0)
        view.expandRecursively(model.IndexOf(0));
}

void CollapseWholeTree(QTreeView& view, const TBrowserTreeModel& model)
{
    if (model.rowCount() == 0)
        return;
    view.collapseAll();
    view.expand(model.IndexOf(0));
}

} // namespace kh

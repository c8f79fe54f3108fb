#include "browsers/browser_tree_model.h"

#include <QColor>

#include "ui/drag_data.h"
#include "ui/qt_text.h"

#include <QFont>

namespace kh {

TBrowserTreeModel::TBrowserTreeModel(TDragSource dragSource, std::function<QIcon(int)> picture, QObject* parent)
    : QAbstractItemModel(parent), dragSource_(dragSource), picture_(std::move(picture))
{}

void TBrowserTreeModel::SetTree(TBrowserTree tree)
{
    beginResetModel();
    tree_ = std::move(tree);
    rowOf_.assign(tree_.nodes.size(), 0);
    for (const TBrowserNode& n : tree_.nodes)
        for (size_t i = 0; i < n.children.size(); ++i)
            rowOf_[static_cast<size_t>(n.children[i])] = static_cast<int>(i);
    endResetModel();
}

int TBrowserTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

const TBrowserNode* TBrowserTreeModel::NodeAt(const QModelIndex& index) const
{
    const int n = NodeOf(index);
    return n >= 0 ? &tree_.nodes[static_cast<size_t>(n)] : nullptr;
}

QModelIndex TBrowserTreeModel::IndexOf(int node) const
{
    if (node < 0 || static_cast<size_t>(node) >= tree_.nodes.size())
        return {};
    return createIndex(node == 0 ? 0 : rowOf_[static_cast<size_t>(node)], 0, static_cast<quintptr>(node));
}

QModelIndex TBrowserTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || tree_.Empty())
        return {};
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const auto& children = tree_.nodes[static_cast<size_t>(NodeOf(parent))].children;
    if (row >= static_cast<int>(children.size()))
        return {};
    return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex TBrowserTreeModel::parent(const QModelIndex& child) const
{
    const int n = NodeOf(child);
    if (n <= 0)
        return {};
    return IndexOf(tree_.nodes[static_cast<size_t>(n)].parent);
}

int TBrowserTreeModel::rowCount(const QModelIndex& parent) const
{
    if (tree_.Empty())
        return 0;
    if (!parent.isValid())
        return 1; // the root
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(tree_.nodes[static_cast<size_t>(NodeOf(parent))].children.size());
}

int TBrowserTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TBrowserTreeModel::data(const QModelIndex& index, int role) const
{
    const TBrowserNode* n = NodeAt(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ToQ(n->caption);
    case Qt::ForegroundRole:
        if (n->red)
            return QColor(0xd0, 0x30, 0x30);
        return {};
    case Qt::FontRole:
        if (n->bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::DecorationRole:
        if (n->image >= 0 && picture_)
            return picture_(n->image);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TBrowserTreeModel::flags(const QModelIndex& index) const
{
    const TBrowserNode* n = NodeAt(index);
    if (!n)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (n->ship || n->module)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList TBrowserTreeModel::mimeTypes() const
{
    return {kDragMimeType};
}

QMimeData* TBrowserTreeModel::mimeData(const QModelIndexList& indexes) const
{
    for (const QModelIndex& i : indexes) {
        const TBrowserNode* n = NodeAt(i);
        if (n && (n->ship || n->module))
            return MakeDragData({dragSource_, n->ship ? n->ship->typeID : n->module->typeID, -1}).release();
    }
    return nullptr;
}

Qt::DropActions TBrowserTreeModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

} // namespace kh

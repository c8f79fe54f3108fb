#pragma once

#include "catalogue/market_tree.h"
#include "fit/fit.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>
#include <vector>

namespace kh {

// A browser tree as a Qt model: captions, bold categories and race groups, pictures by the
// tree's picture index, and drags of the ships and modules it holds.
class TBrowserTreeModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    // `dragSource` names the browser in the drags it starts; `picture` gives a picture index's icon.
    TBrowserTreeModel(TDragSource dragSource, std::function<QIcon(int)> picture, QObject* parent = nullptr);

    void SetTree(TBrowserTree tree);
    const TBrowserTree& Tree() const { return tree_; }
    // The node an index shows (-1 for none) and the index of a node.
    int NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(int node) const;
    const TBrowserNode* NodeAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    TDragSource dragSource_;
    std::function<QIcon(int)> picture_;
    TBrowserTree tree_;
    std::vector<int> rowOf_; // each node's row below its parent
};

} // namespace kh

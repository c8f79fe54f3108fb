/*
 * Presents a flat vector of modules to a Qt view as a one-column table. SetContents replaces the
 * rows and the caption together, and ModuleAt turns a row back into its module for both the
 * model's own methods and its users. Sorting reorders the rows in place, so a row number holds
 * only until the next sort or refill.
 */
#include "browsers/modules/module_list_model.h"

#include "catalogue/market_tree.h"
#include "ui/drag_data.h"
#include "ui/qt_text.h"

#include <QColor>

#include <algorithm>

namespace kh {

// The reset makes attached views drop their selection and current row, which would otherwise point
// at rows of the old list.
void TModuleListModel::SetContents(TModuleListContents contents)
{
    beginResetModel();
    rows_ = std::move(contents.rows);
    caption_ = ToQ(contents.caption);
    endResetModel();
}

void TModuleListModel::SetCaption(const QString& caption)
{
    caption_ = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

// An invalid QModelIndex has row -1, so callers may pass its row unchecked and get null.
const TModule* TModuleListModel::ModuleAt(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].module : nullptr;
}

// A linear search by pointer, not by name; -1 means the module is not in the list.
int TModuleListModel::RowOf(const TModule* module) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].module == module)
            return static_cast<int>(i);
    return -1;
}

// Rows move, so persistent indexes, such as a view's selection, have to be moved with them. If the
// selected module goes from row 2 to row 0, its index is rewritten to row 0.
void TModuleListModel::SortByName(bool ascending)
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // The modules must be noted before the sort, while the old row numbers still lead to them.
    std::vector<const TModule*> was;
    for (const QModelIndex& i : before)
        was.push_back(ModuleAt(i.row()));
    // The sort is stable, so modules with equal names keep their order in both directions. Each
    // row must have a module, as its name is read directly.
    std::stable_sort(rows_.begin(), rows_.end(), [ascending](const TModuleListRow& a, const TModuleListRow& b) {
        const int c = CompareNames(a.module->typeName, b.module->typeName);
        return ascending ? c < 0 : c > 0;
    });
    QModelIndexList after;
    for (size_t i = 0; i < was.size(); ++i)
        after.push_back(index(RowOf(was[i]), before[static_cast<qsizetype>(i)].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

// Rows have no children, so any valid parent reports none; columnCount follows the same rule.
int TModuleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TModuleListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TModuleListModel::data(const QModelIndex& index, int role) const
{
    const TModule* m = ModuleAt(index.row());
    if (!m || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ToQ(m->typeName);
    case Qt::ForegroundRole:
        if (rows_[static_cast<size_t>(index.row())].red)
            return QColor(Qt::red);
        return {};
    case Qt::ToolTipRole:
        return ToQ(ModuleRowHint(*m));
    default:
        return {};
    }
}

QVariant TModuleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return caption_;
    return {};
}

Qt::ItemFlags TModuleListModel::flags(const QModelIndex& index) const
{
    if (!ModuleAt(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TModuleListModel::mimeTypes() const
{
    return {kDragMimeType};
}

// Carries one module even if several indexes are given: the first with a valid row. The caller
// takes ownership of the released object, and null means there is nothing to drag.
QMimeData* TModuleListModel::mimeData(const QModelIndexList& indexes) const
{
    for (const QModelIndex& i : indexes)
        if (const TModule* m = ModuleAt(i.row()))
            return MakeDragData({TDragSource::ModuleBrowser, m->typeID, -1}).release();
    return nullptr;
}

Qt::DropActions TModuleListModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

} // namespace kh

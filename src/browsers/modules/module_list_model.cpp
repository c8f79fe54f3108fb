/*
 * Serves the module browser's list to Qt: names in column 0 and, while the preview is on, columns
 * showing how the fit's numbers would change with each module. SetContents replaces the rows,
 * SetPreview sets the numbers to compare with and empties the old results, and SetPreviewValue
 * then fills in one module at a time. rows_ and preview_ run in parallel, so whatever resizes or
 * reorders one must do the same to the other. PreviewGain compares a row with base_, and text,
 * colour and sorting all build on it; both sorts go through Reorder.
 */
#include "browsers/modules/module_list_model.h"

#include "catalogue/market_tree.h"
#include "ui/drag_data.h"
#include "ui/qt_text.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace kh {

namespace {

// Captions and tips are both indexed by column - 1, and the cases in Value use the same numbering.
// A new column has to be added to all three and to kPreviewColumns.
const char* const kPreviewCaptions[] = {"DPS", "EHP", "Speed", "Align", "Cap", "CPU", "PG"};
const char* const kPreviewTips[] = {"damage per second",
                                    "effective hit points",
                                    "velocity (m/s)",
                                    "align time (s)",
                                    "capacitor: the level it settles at, or the seconds it lasts",
                                    "CPU left",
                                    "power grid left"};

// Gives each column a score where higher is better, so one rule can colour and sort them all.
double Value(const TPreviewNumbers& n, int column)
{
    switch (column) {
    case 1:
        return n.dps;
    case 2:
        return n.ehp;
    case 3:
        return n.maxVelocity;
    case 4:
        // Going from 8.0 s to 7.5 s scores -7.5 - (-8.0) = +0.5, a gain.
        return -n.alignTime; // shorter is better
    case 5:
        return CapacitorScore(n);
    case 6:
        return n.cpuLeft;
    default:
        return n.powerLeft;
    }
}

} // namespace

QString CapacitorText(const TPreviewNumbers& n)
{
    // A settled level goes before a time: 43.6 percent reads "44 %". The seconds are used only
    // without a level, and with neither the text is empty.
    if (!IsUnset(n.capacitorPercent))
        return QString("%1 %").arg(n.capacitorPercent, 0, 'f', 0);
    if (!IsUnset(n.capacitorSeconds))
        return QString("%1 s").arg(n.capacitorSeconds, 0, 'f', 0);
    return {};
}

void TModuleListModel::SetContents(TModuleListContents contents)
{
    beginResetModel();
    rows_ = std::move(contents.rows);
    // One empty entry for each row: a module without a result yet shows blank preview cells.
    preview_.assign(rows_.size(), std::nullopt);
    caption_ = ToQ(contents.caption);
    endResetModel();
}

void TModuleListModel::SetPreview(bool on, const TPreviewNumbers& base)
{
    if (on != previewing_) {
        // The columns come and go; the rows (and the one the player is on) stay.
        if (on)
            beginInsertColumns({}, 1, kPreviewColumns);
        else
            beginRemoveColumns({}, 1, kPreviewColumns);
        previewing_ = on;
        base_ = base;
        preview_.assign(rows_.size(), std::nullopt);
        if (on)
            endInsertColumns();
        else
            endRemoveColumns();
        return;
    }
    base_ = base;
    // Results worked out against the old base no longer apply, so they are dropped until new ones
    // arrive.
    preview_.assign(rows_.size(), std::nullopt);
    // With no rows the last index would be for row -1, which is not a valid one.
    if (previewing_ && !rows_.empty())
        Q_EMIT dataChanged(index(0, 1), index(static_cast<int>(rows_.size()) - 1, kPreviewColumns));
}

void TModuleListModel::SetPreviewValue(const TModule* module, const TPreviewNumbers& numbers)
{
    const int row = RowOf(module);
    // A result can arrive after the list has changed or the preview was switched off; it is then
    // ignored.
    if (row < 0 || !previewing_)
        return;
    preview_[static_cast<size_t>(row)] = numbers;
    Q_EMIT dataChanged(index(row, 1), index(row, kPreviewColumns));
}

std::optional<TPreviewNumbers> TModuleListModel::PreviewOf(int row) const
{
    return row >= 0 && row < static_cast<int>(preview_.size()) ? preview_[static_cast<size_t>(row)] : std::nullopt;
}

std::optional<double> TModuleListModel::PreviewGain(int row, int column) const
{
    const std::optional<TPreviewNumbers> n = PreviewOf(row);
    if (!n || column < 1 || column > kPreviewColumns)
        return std::nullopt;
    // Both scores have higher as better, so a positive result is a gain in any column.
    return Value(*n, column) - Value(base_, column);
}

// Sorts by old row numbers: before(a, b) gets positions in rows_ as it stood before the call, and
// rows_ is replaced only once sorting is done. Rows that compare equal keep their order.
void TModuleListModel::Reorder(const std::function<bool(size_t, size_t)>& before)
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    // Selections and the current row are persistent indexes. Their modules are noted now, so each
    // index can be moved to wherever its module ends up.
    std::vector<const TModule*> was;
    for (const QModelIndex& i : persistent)
        was.push_back(ModuleAt(i.row()));
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<TModuleListRow> rows;
    std::vector<std::optional<TPreviewNumbers>> preview;
    for (size_t i : order) {
        rows.push_back(rows_[i]);
        preview.push_back(preview_[i]);
    }
    rows_ = std::move(rows);
    preview_ = std::move(preview);
    QModelIndexList after;
    // RowOf already searches the new order here. It finds the first row with that module, so this
    // relies on a module being listed once.
    for (size_t i = 0; i < was.size(); ++i)
        after.push_back(index(RowOf(was[i]), persistent[static_cast<qsizetype>(i)].column()));
    changePersistentIndexList(persistent, after);
    Q_EMIT layoutChanged();
}

void TModuleListModel::SortByPreview(int column, bool ascending)
{
    // Worked out once before sorting, so that comparisons only look numbers up. The positions
    // match the old row numbers Reorder passes in.
    std::vector<std::optional<double>> gains(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        gains[i] = PreviewGain(static_cast<int>(i), column);
    Reorder([&](size_t a, size_t b) {
        // Rows without a result go last in either direction; two such rows count as equal and keep
        // their order.
        if (!gains[a] || !gains[b])
            return gains[a].has_value() && !gains[b].has_value();
        return ascending ? *gains[a] < *gains[b] : *gains[a] > *gains[b];
    });
}

void TModuleListModel::SetCaption(const QString& caption)
{
    caption_ = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

const TModule* TModuleListModel::ModuleAt(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].module : nullptr;
}

int TModuleListModel::RowOf(const TModule* module) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].module == module)
            return static_cast<int>(i);
    return -1;
}

void TModuleListModel::SortByName(bool ascending)
{
    Reorder([&](size_t a, size_t b) {
        const int c = CompareNames(rows_[a].module->typeName, rows_[b].module->typeName);
        // Descending swaps the test instead of negating it, since equal names must give false both
        // ways for a valid sort.
        return ascending ? c < 0 : c > 0;
    });
}

int TModuleListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TModuleListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : previewing_ ? 1 + kPreviewColumns : 1;
}

QVariant TModuleListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, so it ends here as well.
    const TModule* m = ModuleAt(index.row());
    if (!m)
        return {};
    if (index.column() > 0) {
        // A preview column: the change, green when it is a gain and red when a loss.
        const std::optional<TPreviewNumbers> n = PreviewOf(index.row());
        const std::optional<double> gain = PreviewGain(index.row(), index.column());
        if (!n || !gain)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        const int c = index.column();
        // The score's sign is turned back for display: an align time 0.5 s shorter is a gain of
        // +0.5, shown in green as "-0.50".
        const double shown = c == 4 ? -*gain : *gain; // align: the seconds' change itself
        switch (role) {
        case Qt::DisplayRole:
            // The capacitor cell shows the resulting level or time itself; only its colour tells
            // the change.
            if (c == 5)
                return CapacitorText(*n);
            // Changes that would round to 0.0 read "0" without a sign. The colour has a much finer
            // limit, so such a cell can still be green or red.
            if (std::abs(shown) < 0.05)
                return QString("0");
            // Align keeps two decimals, other columns one below 100 and none from there on: 12.34
            // reads "+12.3" and 250.4 reads "+250". Negative numbers bring their own sign.
            return (shown > 0 ? "+" : "") + QString::number(shown, 'f', c == 4 ? 2 : std::abs(shown) < 100 ? 1 : 0);
        case Qt::ForegroundRole:
            if (std::abs(*gain) < 1e-9)
                return {};
            return *gain > 0 ? QColor(0x2e, 0x8b, 0x3e) : QColor(0xc6, 0x28, 0x28);
        case Qt::TextAlignmentRole:
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::UserRole:
            // The unrounded gain, with higher as better, also for align.
            return *gain;
        case Qt::ToolTipRole:
            return QString("%1 with %2 in the slot").arg(kPreviewTips[c - 1], ToQ(m->typeName));
        default:
            return {};
        }
    }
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
    if (orientation == Qt::Horizontal && section > 0 && section <= kPreviewColumns) {
        if (role == Qt::DisplayRole)
            return kPreviewCaptions[section - 1];
        if (role == Qt::ToolTipRole)
            return QString("what each module would change in the fit's %1 in the selected slot; a click sorts by it")
                .arg(kPreviewTips[section - 1]);
    }
    return {};
}

Qt::ItemFlags TModuleListModel::flags(const QModelIndex& index) const
{
    if (!ModuleAt(index.row()))
        return Qt::NoItemFlags;
    // The same for all columns, so a module can be dragged by its preview cells too.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TModuleListModel::mimeTypes() const
{
    return {kDragMimeType};
}

QMimeData* TModuleListModel::mimeData(const QModelIndexList& indexes) const
{
    // A selected row can bring one index for each column; the first that has a module is enough,
    // so a drag carries a single module. release() hands the data to Qt, which deletes it after
    // the drag.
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

#pragma once

#include "catalogue/module_list.h"
#include "fit/fit_preview.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>

namespace kh {

// A preview's capacitor as it is shown: the level it settles at ("45 %") or the seconds it lasts
// ("120 s").
QString CapacitorText(const TPreviewNumbers& n);

// The module list: one "Name" column captioned with the place and the count, red rows for
// modules the character cannot equip, a hint with the slot and needs, drags of the modules.
class TModuleListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetContents(TModuleListContents contents);
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }
    const TModule* ModuleAt(int row) const;
    int RowOf(const TModule* module) const;
    // Sorts by name (A-Z folded, empty names last), descending when not `ascending`.
    void SortByName(bool ascending);

    // The preview columns: what each module would change in the fit's numbers (DPS, EHP, speed,
    // align, capacitor, CPU and power left) against `base`, filled in as they come; off: none.
    void SetPreview(bool on, const TPreviewNumbers& base = {});
    bool Previewing() const { return previewing_; }
    void SetPreviewValue(const TModule* module, const TPreviewNumbers& numbers);
    std::optional<TPreviewNumbers> PreviewOf(int row) const;
    // A preview column's change for a row, higher always better (none while it is computed).
    std::optional<double> PreviewGain(int row, int column) const;
    // Sorts by a preview column, the most gained first when not `ascending`; rows not computed last.
    void SortByPreview(int column, bool ascending);
    static constexpr int kPreviewColumns = 7;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void Reorder(const std::function<bool(size_t, size_t)>& before);

    std::vector<TModuleListRow> rows_;
    std::vector<std::optional<TPreviewNumbers>> preview_;
    TPreviewNumbers base_;
    bool previewing_ = false;
    QString caption_;
};

} // namespace kh

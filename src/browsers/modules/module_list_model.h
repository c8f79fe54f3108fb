#pragma once

#include "catalogue/module_list.h"

#include <QAbstractTableModel>

namespace kh {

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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    std::vector<TModuleListRow> rows_;
    QString caption_;
};

} // namespace kh

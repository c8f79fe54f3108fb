#pragma once

#include "browsers/browser_context.h"
#include "catalogue/comparer.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <filesystem>

class QListWidget;
class QTableView;
class QToolButton;

namespace kh {

// The comparer's rows as a table: the name, then one cell per column; rows drag their module
// (or ship) away.
class TCompareModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    TCompareModel(const TComparer& comparer, QObject* parent = nullptr);
    // Shows the comparer's columns and rows as they now are.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    const TComparer& comparer_;
};

// A comparer window ("Compare Ships" or "Compare Modules"): the compared items side by side, the
// "Display Columns" check list, drops from the browsers and drags onto the fitting view's slots.
// It stays on top; its column files are read when it is made and written when it closes.
class TCompareForm final : public QWidget
{
    Q_OBJECT

public:
    TCompareForm(TCompareKind kind, TBrowserContext& context, QWidget* parent = nullptr);
    ~TCompareForm() override;

    TComparer& Comparer() { return comparer_; }
    TCompareModel* Model() const { return model_; }
    QTableView* List() const { return list_; }
    QListWidget* Columns() const { return checkList_; }
    QToolButton* ClearButton() const { return clear_; }

    void AddShip(const TShip* ship);
    void AddModule(const TModule* module);
    // Takes what a drag from a browser carries; false when this comparer does not take it.
    bool Drop(const QMimeData* data);
    bool AcceptsDrop(const QMimeData* data) const;
    // Writes the width and definition files (atomically) when they would change; false with
    // "file: why" when one could not be written.
    bool SaveColumnFiles(std::string* error = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowComparer();
    std::filesystem::path WidthFile() const;
    std::filesystem::path DefinitionFile() const;

    TBrowserContext& context_;
    TComparer comparer_;
    TCompareModel* model_;
    QTableView* list_;
    QWidget* viewport_;
    QListWidget* checkList_;
    QToolButton* clear_;
    bool showing_ = false;
    // What the column files were last written with (empty: not yet written).
    std::string writtenWidths_;
    std::string writtenDefinitions_;
};

} // namespace kh

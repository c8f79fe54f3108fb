#include "browsers/comparer/compare_form.h"

#include "common/file_io.h"
#include "ui/dialogs.h"
#include "ui/drag_data.h"
#include "ui/qt_text.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kh {

TCompareModel::TCompareModel(const TComparer& comparer, QObject* parent)
    : QAbstractTableModel(parent), comparer_(comparer)
{}

void TCompareModel::Reload()
{
    beginResetModel();
    endResetModel();
}

int TCompareModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(comparer_.Rows().size());
}

int TCompareModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(comparer_.Columns().size());
}

QVariant TCompareModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const TComparer::TRow& row = comparer_.Rows()[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return ToQ(row.item.name);
        const size_t cell = static_cast<size_t>(index.column()) - 1;
        return cell < row.cells.size() ? ToQ(row.cells[cell]) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TCompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return ToQ(comparer_.Columns()[static_cast<size_t>(section)].caption);
}

Qt::ItemFlags TCompareModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TCompareModel::mimeTypes() const
{
    return {kDragMimeType};
}

QMimeData* TCompareModel::mimeData(const QModelIndexList& indexes) const
{
    for (const QModelIndex& i : indexes) {
        if (i.row() >= rowCount())
            continue;
        const TComparer::TItem& item = comparer_.Rows()[static_cast<size_t>(i.row())].item;
        const int typeID = item.module ? item.module->typeID : item.ship ? item.ship->typeID : 0;
        return MakeDragData({TDragSource::Comparer, typeID, -1}).release();
    }
    return nullptr;
}

Qt::DropActions TCompareModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

TCompareForm::TCompareForm(TCompareKind kind, TBrowserContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), context_(context), comparer_(kind)
{
    setObjectName(kind == TCompareKind::Ships ? "ShipCompareForm" : "ModuleCompareForm");
    setWindowTitle(ToQ(ComparerCaption(static_cast<int>(kind))));
    resize(760, 360);
    // Missing files mean no remembered widths and no properties ticked at first.
    comparer_.ReadWidthFile(ReadFileBytes(WidthFile()).value_or(std::string()));
    comparer_.ReadDefinitionFile(ReadFileBytes(DefinitionFile()).value_or(std::string()));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    clear_ = new QToolButton(this);
    clear_->setObjectName("btnClear");
    clear_->setText("Clear");
    clear_->setToolTip("empty the compare list");
    clear_->setAutoRaise(true);
    left->addWidget(clear_, 0, Qt::AlignLeft);
    list_ = new QTableView(this);
    list_->setObjectName("lvCompare");
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setAcceptDrops(true);
    list_->viewport()->setAcceptDrops(true);
    viewport_ = list_->viewport();
    viewport_->installEventFilter(this);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setSectionsMovable(true);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setHighlightSections(false);
    model_ = new TCompareModel(comparer_, this);
    list_->setModel(model_);
    left->addWidget(list_, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Display Columns", this));
    checkList_ = new QListWidget(this);
    checkList_->setObjectName("clbColumns");
    checkList_->setMaximumWidth(200);
    right->addWidget(checkList_, 1);
    layout->addLayout(right);

    connect(clear_, &QToolButton::clicked, this, [this] {
        comparer_.Clear();
        ShowComparer();
    });
    connect(checkList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (showing_)
            return;
        comparer_.SetTicked(FromQ(item->text()), item->checkState() == Qt::Checked);
        ShowComparer();
    });
    QHeaderView* header = list_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int width) {
        if (!showing_ && logical < model_->columnCount())
            comparer_.SetColumnWidth(comparer_.Columns()[static_cast<size_t>(logical)].caption, width);
    });
    connect(header, &QHeaderView::sectionMoved, this, [this, header] {
        if (showing_)
            return;
        std::vector<std::string> order;
        for (int visual = 0; visual < header->count(); ++visual)
            order.push_back(comparer_.Columns()[static_cast<size_t>(header->logicalIndex(visual))].caption);
        comparer_.MoveColumns(order);
        ShowComparer();
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= model_->columnCount())
            return;
        comparer_.SortBy(comparer_.Columns()[static_cast<size_t>(logical)].caption);
        ShowComparer();
    });
    ShowComparer();
}

TCompareForm::~TCompareForm()
{
    // The window has gone at this point; a file that cannot be written goes to the run log.
    if (std::string why; !SaveColumnFiles(&why))
        context_.session.WriteLog(why);
    // The view and its model read the comparer, which goes before the widgets do.
    viewport_->removeEventFilter(this);
    delete list_;
    delete model_;
}

std::filesystem::path TCompareForm::WidthFile() const
{
    return context_.session.Paths().UserFile(comparer_.Kind() == TCompareKind::Ships ? "colWidthsShip.dat"
                                                                                     : "colWidthsMods.dat");
}

std::filesystem::path TCompareForm::DefinitionFile() const
{
    return context_.session.Paths().UserFile(comparer_.Kind() == TCompareKind::Ships ? "colDefShip.dat"
                                                                                     : "colDefMods.dat");
}

void TCompareForm::ShowComparer()
{
    showing_ = true;
    model_->Reload();
    QHeaderView* header = list_->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) {
        header->moveSection(header->visualIndex(c), c); // the comparer's order is the shown order
        const TComparer::TColumn& column = comparer_.Columns()[static_cast<size_t>(c)];
        if (column.remembered) {
            header->resizeSection(c, column.width);
            continue;
        }
        // A column without a width of its own is made as wide as what it shows (at least the
        // default), and keeps that width from then on.
        list_->resizeColumnToContents(c);
        const int width = std::max(column.width, header->sectionSize(c));
        header->resizeSection(c, width);
        comparer_.SetColumnWidth(column.caption, width);
    }
    // The check list: every property met, with its tick.
    const auto& entries = comparer_.CheckList();
    while (checkList_->count() > static_cast<int>(entries.size()))
        delete checkList_->takeItem(checkList_->count() - 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        QListWidgetItem* item = checkList_->item(static_cast<int>(i));
        if (!item) {
            item = new QListWidgetItem(checkList_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        }
        item->setText(ToQ(entries[i].first));
        item->setCheckState(entries[i].second ? Qt::Checked : Qt::Unchecked);
    }
    showing_ = false;
}

void TCompareForm::AddShip(const TShip* ship)
{
    comparer_.SetRules(context_.session.Data().gameRules.get());
    if (comparer_.AddShip(ship))
        ShowComparer();
}

void TCompareForm::AddModule(const TModule* module)
{
    comparer_.SetRules(context_.session.Data().gameRules.get());
    if (comparer_.AddModule(module))
        ShowComparer();
}

bool TCompareForm::AcceptsDrop(const QMimeData* data) const
{
    const std::optional<TDragPayload> p = DragPayloadOf(data);
    if (!p)
        return false;
    if (comparer_.Kind() == TCompareKind::Ships)
        return p->source == TDragSource::ShipBrowser && context_.session.Data().ships.FindByTypeID(p->typeID);
    return p->source == TDragSource::ModuleBrowser && context_.session.Data().modules.FindByTypeID(p->typeID);
}

bool TCompareForm::Drop(const QMimeData* data)
{
    if (!AcceptsDrop(data))
        return false;
    const TDragPayload p = *DragPayloadOf(data);
    if (comparer_.Kind() == TCompareKind::Ships) {
        AddShip(context_.session.Data().ships.FindByTypeID(p.typeID));
    } else {
        AddModule(context_.session.Data().modules.FindByTypeID(p.typeID));
    }
    return true;
}

bool TCompareForm::SaveColumnFiles(std::string* error)
{
    std::string failed;
    auto save = [&](const std::filesystem::path& file, std::string text, std::string& written) {
        if (!written.empty() && text == written)
            return;
        std::string why;
        if (WriteFileAtomic(file, text, &why))
            written = std::move(text);
        else
            failed += (failed.empty() ? "" : "\n") + why;
    };
    save(WidthFile(), comparer_.WidthFileText(), writtenWidths_);
    save(DefinitionFile(), comparer_.DefinitionFileText(), writtenDefinitions_);
    if (error)
        *error = failed;
    return failed.empty();
}

void TCompareForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The columns by the game's names and units, when the data has its rules.
    comparer_.SetRules(context_.session.Data().gameRules.get());
    comparer_.Refresh();
    ShowComparer();
}

void TCompareForm::closeEvent(QCloseEvent* e)
{
    if (std::string why; !SaveColumnFiles(&why))
        context_.dialogs.ShowMessage(why);
    QWidget::closeEvent(e);
}

bool TCompareForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == viewport_) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (AcceptsDrop(d->mimeData()))
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            if (Drop(d->mimeData()))
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace kh

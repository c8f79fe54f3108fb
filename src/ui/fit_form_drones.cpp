#include "ui/fit_form.h"

#include "ui/drop_box.h"
#include "ui/qt_text.h"

#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The fitting view's drone panel: the bay's stacks, their counts in the bay and in space.

namespace kh {

QWidget* TFitForm::MakeDronePanel()
{
    auto* box = new TDropBox([this](const TDragPayload& p) { return AcceptsDroneDrop(p); },
                             [this](const TDragPayload& p) { DropDrone(p); }, this);
    box->setObjectName("pnDrones");
    box->setToolTip("drop drones here from the Drones browser; set how many are in the bay and how many are "
                    "launched (those the pilot does not control or the bandwidth does not carry stay in the bay)");
    dronePanel_ = box;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    droneList_ = new QTreeWidget(box);
    droneList_->setObjectName("droneList");
    droneList_->setHeaderLabels({"Drone", "Bay", "Launched"});
    droneList_->setRootIsDecorated(false);
    droneList_->setUniformRowHeights(true);
    droneList_->setTextElideMode(Qt::ElideMiddle);
    droneList_->header()->setStretchLastSection(false);
    droneList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    droneList_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    droneList_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // (Its tab's frame takes a little of the width beside the slots.)
    droneList_->setMinimumWidth(208);
    // The list fills the panel beside the slots; it asks for no height of its own.
    droneList_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    droneList_->setMinimumHeight(droneList_->fontMetrics().height() * 5);
    droneList_->installEventFilter(this);
    layout->addWidget(droneList_, 1);
    auto* gauges = new QGridLayout;
    gauges->setHorizontalSpacing(6);
    gauges->setVerticalSpacing(1);
    int row = 0;
    for (auto [id, caption, gaugeName, gauge] :
         {std::tuple{"droneBay", "Bay:", "gaugeDroneBay", &droneBayGauge_},
          std::tuple{"bandwidth", "Bandwidth:", "gaugeBandwidth", &bandwidthGauge_}}) {
        gauges->addWidget(new QLabel(caption, box), row, 0);
        auto* value = new QLabel(box);
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QString("lbl") + id);
        values_[id] = value;
        gauges->addWidget(value, row, 1);
        auto* g = new QProgressBar(box);
        g->setObjectName(gaugeName);
        g->setMaximumHeight(14);
        g->setToolTip(std::string_view(id) == "droneBay" ? "drone bay used"
                                                         : "drone bandwidth used by the drones launched");
        *gauge = g;
        gauges->addWidget(g, row, 2);
        ++row;
    }
    removeDrone_ = new QToolButton(box);
    removeDrone_->setObjectName("btnRemoveDrones");
    removeDrone_->setText("Remove");
    removeDrone_->setToolTip("take the selected drones out of the bay (Delete)");
    gauges->addWidget(removeDrone_, 0, 3, 2, 1, Qt::AlignVCenter);
    gauges->setColumnStretch(2, 1);
    layout->addLayout(gauges);
    connect(removeDrone_, &QToolButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = droneList_->currentItem())
            RemoveDrones(static_cast<size_t>(droneList_->indexOfTopLevelItem(item)));
    });
    return box;
}

void TFitForm::ShowDrones()
{
    const TDroneBay& bay = fit_.Drones();
    // The rows stay while the stacks stay (a count changed): the box being clicked keeps its focus.
    bool same = droneList_->topLevelItemCount() == static_cast<int>(bay.size());
    for (size_t i = 0; same && i < bay.size(); ++i)
        same = droneList_->topLevelItem(static_cast<int>(i))->data(0, Qt::UserRole).value<quintptr>() ==
               reinterpret_cast<quintptr>(bay[i].drone);
    if (!same) {
        droneList_->clear();
        for (size_t i = 0; i < bay.size(); ++i) {
            auto* item = new QTreeWidgetItem({ToQ(bay[i].drone->typeName)});
            item->setToolTip(0, ToQ(bay[i].drone->typeName));
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(bay[i].drone)));
            droneList_->addTopLevelItem(item);
            auto spin = [&](const char* name, const char* tip, void (TFitForm::*apply)(size_t, int)) {
                auto* box = new QSpinBox(droneList_);
                box->setObjectName(name);
                box->setToolTip(tip);
                box->setKeyboardTracking(false);
                connect(box, &QSpinBox::valueChanged, this, [this, i, apply](int v) { (this->*apply)(i, v); });
                return box;
            };
            droneList_->setItemWidget(
                item, 1,
                spin("spDroneCount", "drones of this type in the bay (0 removes them)", &TFitForm::SetDroneCount));
            droneList_->setItemWidget(
                item, 2, spin("spDronesLaunched", "drones of this type in space", &TFitForm::SetDronesLaunched));
        }
    }
    for (size_t i = 0; i < bay.size(); ++i) {
        QTreeWidgetItem* item = droneList_->topLevelItem(static_cast<int>(i));
        auto* count = static_cast<QSpinBox*>(droneList_->itemWidget(item, 1));
        auto* launched = static_cast<QSpinBox*>(droneList_->itemWidget(item, 2));
        const QSignalBlocker quietCount(count);
        const QSignalBlocker quietLaunched(launched);
        count->setRange(0, 999);
        count->setValue(bay[i].count);
        launched->setRange(0, bay[i].count);
        launched->setValue(bay[i].launched);
        // Launched drones the pilot does not control (or the bandwidth does not carry) stay in the bay.
        const int flying = fit_.Result().DronesInSpace(i, bay[i].launched);
        launched->setSuffix(flying < bay[i].launched ? QString(" (%1 fly)").arg(flying) : QString());
        launched->setToolTip(flying < bay[i].launched
                                 ? QString("drones of this type in space: %1 of the %2 launched fly (see the "
                                           "problems under the slots)")
                                       .arg(flying)
                                       .arg(bay[i].launched)
                                 : QString("drones of this type in space"));
    }
    removeDrone_->setEnabled(!bay.empty());
    // A hull without a drone bay shows no drone panel (drones left in one, as a file may have them,
    // keep it shown).
    const TShip* ship = fit_.ActiveShip();
    const bool hasBay = ship && !IsUnset(ship->droneCapacity) && ship->droneCapacity > 0;
    dronePanel_->setEnabled(ship != nullptr);
    dronePanel_->setVisible(ship == nullptr || hasBay || !bay.empty());
}

bool TFitForm::AcceptsDroneDrop(const TDragPayload& payload) const
{
    return payload.source != TDragSource::ShipBrowser && payload.source != TDragSource::SlotPicture &&
           fit_.TakesDrone(data_.modules.FindByTypeID(payload.typeID));
}

void TFitForm::DropDrone(const TDragPayload& payload)
{
    if (!AcceptsDroneDrop(payload))
        return;
    const TModule* drone = data_.modules.FindByTypeID(payload.typeID);
    history_.Run([&] { fit_.AddDrones(drone, 1); });
    ShowRefusal();
}

void TFitForm::SetDroneCount(size_t stack, int count)
{
    bool done = false;
    history_.Run([&] { done = fit_.SetDroneCount(stack, count); });
    ShowRefusal();
    if (!done)
        ShowDrones(); // the box goes back to what the bay holds
}

void TFitForm::SetDronesLaunched(size_t stack, int launched)
{
    bool done = false;
    history_.Run([&] { done = fit_.SetDronesLaunched(stack, launched); });
    ShowRefusal();
    if (!done)
        ShowDrones();
}

void TFitForm::RemoveDrones(size_t stack)
{
    history_.Run([&] { fit_.RemoveDrones(stack); });
    ShowRefusal();
}

bool TFitForm::eventFilter(QObject* watched, QEvent* e)
{
    if (droneList_ && watched == droneList_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        if (QTreeWidgetItem* item = droneList_->currentItem())
            RemoveDrones(static_cast<size_t>(droneList_->indexOfTopLevelItem(item)));
        return true;
    }
    if (bodyList_ && watched == bodyList_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        RemoveSelectedBodyItem();
        return true;
    }
    if (properties_ && watched == properties_->viewport() && e->type() == QEvent::Resize)
        FitPropertyColumns();
    return QWidget::eventFilter(watched, e);
}

} // namespace kh

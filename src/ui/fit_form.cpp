#include "ui/fit_form.h"

#include "common/format.h"
#include "engine/calc.h"
#include "engine/derived.h"
#include "engine/game_rules.h"
#include "engine/simulation.h"
#include "ui/fit_bridge.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"
#include "ui/simulation_page.h"
#include "ui/steady_tab_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

inline constexpr std::string_view kNoShipCaption = "<select a ship! (drag one here)>";
inline constexpr std::string_view kEmptySlotHint = "empty slot";
constexpr const char* kRowNames[] = {"hi", "med", "lo", "rig"};
constexpr const char* kEmptyPictures[] = {"32_HISLOT", "32_MEDSLOT", "32_LOSLOT", "32_RIGSLOT"};

// Colours of the power and CPU labels: red when the fit needs more than the ship gives.
const QColor kOverColour(0xd9, 0x53, 0x4f);
const QColor kFineColour(0x3c, 0x9a, 0x48);

// The captions of the value labels, in the order of LabelRows.
const std::map<std::string, const char*, std::less<>>& Captions()
{
    static const std::map<std::string, const char*, std::less<>> captions = {
        {"hull", "Structure"},
        {"power", "Power grid"},
        {"cpu", "CPU"},
        {"calibration", "Calibration"},
        {"shield", "Shield"},
        {"armor", "Armor"},
        {"velocity", "Velocity"},
        {"drones", "Drone bay"},
        {"capacitor", "Capacitor"},
        {"cargo", "Cargo hold"},
        {"turrets", "Turret slots"},
        {"launchers", "Launcher slots"},
        {"recharge", "Recharge"},
        {"shieldRecharge", "Shield recharge"},
        {"maxLockedTargets", "Max targets"},
        {"scanResolution", "Scan resolution"},
        {"maxTargetRange", "Target range"},
    };
    return captions;
}

// Accepts a drag over a slot (or the background, with none) when the fit's rules take it.
void Consider(TFitForm& form, const TSlot* slot, QDragMoveEvent* e)
{
    const auto payload = DragPayloadOf(e->mimeData());
    if (payload && form.AcceptsDrop(*payload, slot))
        e->acceptProposedAction();
    else
        e->ignore();
}

// The drone panel takes drones dropped from the browsers.
class TDroneDropBox final : public QGroupBox
{
public:
    TDroneDropBox(TFitForm& form, QWidget* parent) : QGroupBox("Drones", parent), form_(form) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override { Consider(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { Consider(e); }
    void dropEvent(QDropEvent* e) override
    {
        if (const auto payload = DragPayloadOf(e->mimeData()); payload && form_.AcceptsDroneDrop(*payload)) {
            form_.DropDrone(*payload);
            e->acceptProposedAction();
        }
    }

private:
    void Consider(QDragMoveEvent* e)
    {
        const auto payload = DragPayloadOf(e->mimeData());
        if (payload && form_.AcceptsDroneDrop(*payload))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    TFitForm& form_;
};

} // namespace

// ---- slot pictures ---------------------------------------------------------------------------

TSlotPart::TSlotPart(TFitForm& form, const TSlot& slot, QWidget* parent) : QWidget(parent), form_(form), slot_(slot)
{
    setAcceptDrops(true);
}

void TSlotPart::dragEnterEvent(QDragEnterEvent* e)
{
    Consider(form_, &slot_, e);
}

void TSlotPart::dragMoveEvent(QDragMoveEvent* e)
{
    Consider(form_, &slot_, e);
}

void TSlotPart::dropEvent(QDropEvent* e)
{
    if (const auto payload = DragPayloadOf(e->mimeData())) {
        form_.Drop(*payload, &slot_);
        e->acceptProposedAction();
    }
}

TSlotPicture::TSlotPicture(TFitForm& form, const TSlot& slot, QWidget* parent)
    : TSlotPart(form, slot, parent), activeBox_(new QCheckBox(this))
{
    setObjectName(QString("%1Slot%2").arg(kRowNames[slot.SlotType]).arg(slot.SlotNr));
    setFixedSize(40, 40);
    setMouseTracking(true);
    activeBox_->setObjectName("activeBox");
    activeBox_->setToolTip("module switched on");
    activeBox_->setFocusPolicy(Qt::NoFocus);
    activeBox_->adjustSize();
    activeBox_->move(width() - activeBox_->width() + 3, height() - activeBox_->height() + 3);
    connect(activeBox_, &QCheckBox::clicked, this, [this](bool) {
        // Under the game's rules a module that can be activated goes offline, online, active.
        switch (activeBox_->checkState()) {
        case Qt::Unchecked:
            form_.SetSlotState(slot_, false, false);
            break;
        case Qt::PartiallyChecked:
            form_.SetSlotState(slot_, true, true);
            break;
        case Qt::Checked:
            form_.SetSlotState(slot_, true, false);
            break;
        }
    });
    Refresh();
}

std::string TSlotPicture::PictureName() const
{
    if (!slot_.Enabled)
        return "32_disabled";
    if (slot_.Module)
        return "B32_" + slot_.Module->typeIcon;
    return kEmptyPictures[slot_.SlotType];
}

void TSlotPicture::Refresh()
{
    // A rig is always online: it has no switch.
    activeBox_->setVisible(slot_.Enabled && slot_.Module && slot_.SlotType != kSlotRig);
    const TDogmaData* rules = form_.Fit().GameRules();
    const bool threeStates = rules && slot_.Module && ActivatableByRules(rules, *slot_.Module);
    activeBox_->setTristate(threeStates);
    activeBox_->setCheckState(!slot_.Active                     ? Qt::Unchecked
                              : threeStates && slot_.OnlineOnly ? Qt::PartiallyChecked
                                                                : Qt::Checked);
    activeBox_->setToolTip(threeStates ? "offline, online or active (click to switch)"
                           : rules     ? "module online"
                                       : "module switched on");
    setToolTip(!slot_.Enabled ? QString() : slot_.Module ? ToQ(slot_.Module->typeName) : ToQ(kEmptySlotHint));
    update();
}

void TSlotPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap picture = form_.Pictures().Picture(PictureName(), devicePixelRatioF());
    p.drawPixmap(QPoint(4, 4), picture);
    if (slot_.Module && !slot_.Active) {
        // A switched-off module is shown dimmed.
        p.fillRect(QRect(4, 4, 32, 32), QColor(0x1c, 0x20, 0x28, 140));
    }
    const TSimulation* sim = form_.Fit().Simulating() ? form_.Simulation() : nullptr;
    const TSlotOverlay overlay = sim ? sim->Overlay(slot_) : TSlotOverlay{false, false, slot_.AutoRepeat};
    if (overlay.active || overlay.stopping) {
        // A running cycle: a green rim; one that ends after this cycle: amber.
        p.setPen(QPen(overlay.stopping ? QColor(0xf0, 0xa0, 0x30) : QColor(0x5c, 0xd0, 0x6c), 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5, 5, 30, 30), 5, 5);
    }
    if (overlay.repeat && slot_.Module) {
        p.setPen(QPen(QColor(0xf2, 0xc9, 0x4c), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 9, 9), 30 * 16, 300 * 16);
    }
    if (form_.SelectedSlot() == &slot_) {
        p.setPen(QPen(QColor(0xe0, 0x3c, 0x3c), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 2, 36, 36), 6, 6);
    }
}

void TSlotPicture::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        form_.PressSlot(slot_);
        pressAt_ = e->position().toPoint();
        dragArmed_ = slot_.Enabled && slot_.Module && !form_.Fit().Simulating();
    } else if (e->button() == Qt::RightButton) {
        form_.ToggleAutoRepeat(slot_);
    }
}

void TSlotPicture::mouseMoveEvent(QMouseEvent* e)
{
    // While simulating: the hand over a slot that can cycle.
    if (form_.Fit().Simulating() && form_.Simulation())
        setCursor(form_.Simulation()->CanActivate(slot_) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    else
        unsetCursor();
    if (!dragArmed_ || !(e->buttons() & Qt::LeftButton))
        return;
    if ((e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragArmed_ = false;
    form_.StartSlotDrag(slot_);
}

void TSlotPicture::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        form_.EmptySlot(slot_);
}

TChargePicture::TChargePicture(TFitForm& form, const TSlot& slot, QWidget* parent) : TSlotPart(form, slot, parent)
{
    setObjectName(QString("hiCharge%1").arg(slot.SlotNr));
    setFixedSize(18, 18);
    Refresh();
}

std::string TChargePicture::PictureName() const
{
    return slot_.Charge ? "16B_16_" + slot_.Charge->typeIcon : "16B_EMPTY";
}

void TChargePicture::Refresh()
{
    // The charge position shows on an open high slot whose module takes charges.
    setVisible(slot_.Enabled && slot_.Module && HasCharges(slot_.Module));
    setToolTip(slot_.Charge ? ToQ(slot_.Charge->typeName) : QString("no charge loaded"));
    update();
}

void TChargePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(QPoint(1, 1), form_.Pictures().Picture(PictureName(), devicePixelRatioF()));
}

void TChargePicture::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        form_.PressCharge(slot_);
}

void TChargePicture::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        form_.UnloadCharge(slot_);
}

// ---- the view -------------------------------------------------------------------------------

TFitForm::TFitForm(TFit& fit, TGameData& data, TFitBridge& bridge, TFitHistory& history, TPictureBook& pictures,
                   QWidget* parent)
    : QWidget(parent), fit_(fit), data_(data), history_(history), pictures_(pictures)
{
    setObjectName("FitForm");
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    shipIcon_ = new QLabel(this);
    shipIcon_->setObjectName("imgShip");
    shipIcon_->setFixedSize(32, 32);
    shipName_ = new QLabel(this);
    shipName_->setObjectName("lblShipName");
    QFont big = shipName_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    shipName_->setFont(big);
    header->addWidget(shipIcon_);
    header->addWidget(shipName_, 1);
    layout->addLayout(header);

    // The slots stay in view on both tabs: the simulation is run by clicking them.

    // The slots: three rows of eight and the rigs' row of three; a high slot's charge picture sits
    // below it.
    auto* slotBox = new QGroupBox("Slots", this);
    slotBox->setObjectName("pnSlots");
    slotPanel_ = slotBox;
    auto* slotGrid = new QGridLayout(slotBox);
    // The slots keep their size: the box never squeezes a picture.
    slotGrid->setSizeConstraint(QLayout::SetMinimumSize);
    slotGrid->setHorizontalSpacing(4);
    slotGrid->setVerticalSpacing(2);
    const char* rowCaptions[] = {"High", "Medium", "Low", "Rigs"};
    for (int t = 0; t < kSlotRows; ++t) {
        auto* caption = new QLabel(rowCaptions[t], slotBox);
        slotGrid->addWidget(caption, t * 2, 0, 2, 1);
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            const TSlot& s = fit_.Slot(t, n);
            auto* cell = new QWidget(slotBox);
            auto* cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->setSpacing(0);
            auto* picture = new TSlotPicture(*this, s, cell);
            slots_[static_cast<size_t>(s.Index())] = picture;
            cellLayout->addWidget(picture, 0, Qt::AlignHCenter);
            if (t == kSlotHigh) {
                auto* charge = new TChargePicture(*this, s, cell);
                charges_[static_cast<size_t>(n - 1)] = charge;
                cellLayout->addWidget(charge, 0, Qt::AlignHCenter);
            }
            slotGrid->addWidget(cell, t * 2, n, 2, 1);
            // No hull has more rig slots: the row keeps to them.
            cell->setVisible(t != kSlotRig || n <= kMostRigSlots);
        }
    }
    slotBox->setMinimumSize(slotBox->sizeHint());
    auto* slotRow = new QHBoxLayout;
    slotRow->addWidget(slotBox);
    slotRow->addWidget(MakeDronePanel(), 1);
    layout->addLayout(slotRow);
    refusal_ = new QLabel(this);
    refusal_->setObjectName("lblRefusal");
    refusal_->setWordWrap(true);
    QPalette refusalPalette = refusal_->palette();
    refusalPalette.setColor(QPalette::WindowText, kOverColour);
    refusal_->setPalette(refusalPalette);
    refusal_->hide();
    layout->addWidget(refusal_);

    tabs_ = new TSteadyTabWidget(this);
    tabs_->setObjectName("fitTabs");
    layout->addWidget(tabs_, 1);
    auto* page = new QWidget(tabs_);
    page->setObjectName("tabFit");
    tabs_->addTab(page, "Fit");
    auto* grid = new QGridLayout(page);

    // The ship's values.
    auto* values = new QGroupBox("Fitted ship", page);
    values->setObjectName("pnStats");
    statsPanel_ = values;
    auto* valueGrid = new QGridLayout(values);
    valueGrid->setHorizontalSpacing(12);
    valueGrid->setVerticalSpacing(2);
    int row = 0;
    auto addValue = [&](const std::string& id, int column) {
        auto* caption = new QLabel(QString(Captions().at(id)) + ":", values);
        auto* value = new QLabel(values);
        value->setObjectName(QString("lbl") + ToQ(id));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Wide enough for any value, so a new number does not move the others.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance("0000.0/0000.0 m/s"));
        values_[id] = value;
        valueGrid->addWidget(caption, row, column);
        valueGrid->addWidget(value, row, column + 1);
    };
    struct TGaugeRow
    {
        const char* id;
        const char* name;
        const char* tip;
        QProgressBar** gauge;
    };
    for (const TGaugeRow& g :
         {TGaugeRow{"power", "gaugePower", "power grid left", &powerGauge_},
          TGaugeRow{"cpu", "gaugeCpu", "CPU left", &cpuGauge_},
          TGaugeRow{"calibration", "gaugeCalibration", "calibration left for rigs", &calibrationGauge_}}) {
        addValue(g.id, 0);
        auto* gauge = new QProgressBar(values);
        gauge->setObjectName(g.name);
        gauge->setToolTip(g.tip);
        gauge->setMaximumHeight(16);
        *g.gauge = gauge;
        valueGrid->addWidget(gauge, row, 2, 1, 2);
        ++row;
    }
    const char* pairs[][2] = {{"hull", "velocity"},
                              {"shield", "shieldRecharge"},
                              {"armor", "cargo"},
                              {"capacitor", "recharge"},
                              {"turrets", "launchers"},
                              {"drones", "maxLockedTargets"},
                              {"scanResolution", "maxTargetRange"}};
    for (const auto& pair : pairs) {
        addValue(pair[0], 0);
        addValue(pair[1], 2);
        ++row;
    }
    // The resistances: shield and armor against the four damage types.
    auto* resistances = new QGridLayout;
    resistances->setHorizontalSpacing(10);
    const char* damage[] = {"Em", "Thermal", "Kinetic", "Explosive"};
    const char* damageCaptions[] = {"EM", "Thermal", "Kinetic", "Explosive"};
    for (int d = 0; d < 4; ++d) {
        auto* head = new QLabel(damageCaptions[d], values);
        head->setAlignment(Qt::AlignRight);
        resistances->addWidget(head, 0, d + 1);
    }
    const char* layers[] = {"shield", "armor"};
    for (int l = 0; l < 2; ++l) {
        resistances->addWidget(new QLabel(l == 0 ? "Shield resists" : "Armor resists", values), l + 1, 0);
        for (int d = 0; d < 4; ++d) {
            const std::string id = std::string(layers[l]) + damage[d];
            auto* value = new QLabel(values);
            value->setObjectName(QString("lbl") + ToQ(id));
            value->setAlignment(Qt::AlignRight);
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance("100.00 %") + 4);
            values_[id] = value;
            resistances->addWidget(value, l + 1, d + 1);
        }
    }
    valueGrid->addLayout(resistances, row, 0, 1, 4);
    grid->addWidget(values, 0, 0);

    // What players compare a fit by, beside the program's own numbers.
    auto* derivedBox = new QGroupBox("Damage, durability, agility", page);
    derivedBox->setObjectName("pnDerived");
    derivedBox->setToolTip("damage with the damage skills and the hull's bonuses; effective hit points of shield, "
                           "armor and hull for the damage profile below; the capacitor with every module that "
                           "uses it running");
    auto* derivedGrid = new QGridLayout(derivedBox);
    derivedGrid->setHorizontalSpacing(6);
    derivedGrid->setVerticalSpacing(2);
    const char* derivedRows[][2] = {
        {"dps", "DPS:"},          {"volley", "Volley:"},    {"droneDps", "Drone DPS:"},      {"ehp", "EHP:"},
        {"ehpLayers", "Layers:"}, {"align", "Align time:"}, {"capacitorLasts", "Capacitor:"}};
    int derivedRow = 0;
    for (const auto& [id, caption] : derivedRows) {
        derivedGrid->addWidget(new QLabel(caption, derivedBox), derivedRow, 0);
        auto* value = new QLabel(derivedBox);
        value->setObjectName(QString("lbl") + id);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        derived_[id] = value;
        if (std::string_view(id) == "ehpLayers")
            value->setToolTip("effective hit points of the shield / armor / hull");
        if (std::string_view(id) == "droneDps")
            value->setToolTip("of the damage above, what the launched drones do");
        derivedGrid->addWidget(value, derivedRow++, 1, 1, 3);
    }
    derivedGrid->addWidget(new QLabel("EHP profile:", derivedBox), derivedRow, 0, 1, 4);
    const char* profileNames[] = {"EM", "thermal", "kinetic", "explosive"};
    for (int i = 0; i < 4; ++i) {
        auto* weight = new QSpinBox(derivedBox);
        weight->setObjectName(QString("spProfile") + profileNames[i]);
        weight->setRange(0, 100);
        weight->setValue(25);
        static const char* const kShort[] = {"EM", "Th", "Kin", "Exp"};
        weight->setPrefix(QString(kShort[i]) + " ");
        weight->setToolTip("the share of incoming damage of this type, for the effective hit points");
        profile_[static_cast<size_t>(i)] = weight;
        derivedGrid->addWidget(weight, derivedRow + 1 + i / 2, (i % 2) * 2, 1, 2);
        connect(weight, &QSpinBox::valueChanged, this, [this] { ShowDerived(); });
    }
    grid->addWidget(derivedBox, 0, 1, 2, 1, Qt::AlignTop);

    // The property list of the selected module or charge.
    auto* propertyBox = new QGroupBox("Module properties", page);
    propertyBox->setMinimumWidth(160);
    auto* propertyLayout = new QVBoxLayout(propertyBox);
    moduleName_ = new QLabel(propertyBox);
    moduleName_->setObjectName("lblModuleName");
    // A long module name must not widen the box and move the slots beside it.
    moduleName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    propertyLayout->addWidget(moduleName_);
    properties_ = new QTreeWidget(propertyBox);
    properties_->setObjectName("propertyList");
    properties_->setHeaderLabels({"Property", "Value"});
    properties_->setRootIsDecorated(false);
    properties_->setUniformRowHeights(true);
    // The value keeps the width its text needs; a long name is elided and shown whole as its tip.
    properties_->header()->setStretchLastSection(false);
    properties_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    properties_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    properties_->setToolTip("a * marks a value changed by skills, the ship or the charge");
    // Long attribute names lose their middle, not the "*" at their end.
    properties_->setTextElideMode(Qt::ElideMiddle);
    propertyLayout->addWidget(properties_);
    grid->addWidget(propertyBox, 0, 2, 2, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1); // extra height goes below the values, which stay together

    connect(&bridge, &TFitBridge::shipChanged, this, [this] {
        Select(nullptr); // another ship, or none: no slot of the one before stays selected
        ShowShipHeader();
        refusal_->hide(); // what was refused concerned the ship before
    });
    connect(&bridge, &TFitBridge::slotsChanged, this, [this](int index) { RefreshSlots(index); });
    connect(&bridge, &TFitBridge::dronesChanged, this, [this] { ShowDrones(); });
    connect(&bridge, &TFitBridge::recalculated, this, [this] {
        ShowLabels();
        ShowProperties();
        ShowDerived();
    });
    ShowShipHeader();
    RefreshSlots(-1);
    ShowDrones();
    ShowLabels();
    ShowDerived();
}

QWidget* TFitForm::MakeDronePanel()
{
    auto* box = new TDroneDropBox(*this, this);
    box->setObjectName("pnDrones");
    box->setToolTip("drop drones here from the Drones browser; set how many are in the bay and how many are "
                    "launched (at most five, within the bandwidth)");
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
    droneList_->setMinimumWidth(220);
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
        value->setObjectName(QString("lbl") + id);
        values_[id] = value;
        gauges->addWidget(value, row, 1);
        auto* g = new QProgressBar(box);
        g->setObjectName(gaugeName);
        g->setMaximumHeight(14);
        g->setToolTip(std::string_view(id) == "droneBay" ? "drone bay left" : "drone bandwidth left");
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
    }
    removeDrone_->setEnabled(!bay.empty());
    dronePanel_->setEnabled(fit_.ActiveShip() != nullptr);
}

void TFitForm::ShowRefusal()
{
    const std::string& why = fit_.LastRefusal();
    refusal_->setText(ToQ(why));
    refusal_->setVisible(!why.empty());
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

void TFitForm::ShowDerived()
{
    auto set = [this](const char* id, const QString& text) {
        if (derived_[id]->text() != text)
            derived_[id]->setText(text);
    };
    if (!fit_.ActiveShip()) {
        for (auto& [id, label] : derived_)
            label->clear();
        return;
    }
    const TDamageProfile profile{static_cast<double>(profile_[0]->value()), static_cast<double>(profile_[1]->value()),
                                 static_cast<double>(profile_[2]->value()), static_cast<double>(profile_[3]->value())};
    const TDerivedTexts t = DerivedTexts(ComputeDerived(fit_, profile), fit_.DisplayShip().capacitorCapacity);
    set("dps", ToQ(t.dps));
    set("volley", ToQ(t.volley));
    set("droneDps", ToQ(t.droneDps));
    set("ehp", ToQ(t.ehp));
    set("ehpLayers", ToQ(t.ehpLayers));
    set("align", ToQ(t.align));
    set("capacitorLasts", ToQ(t.capacitor));
}

void TFitForm::AttachSimulation(TSimulation& simulation, TFitBridge& bridge, Dialogs& dialogs)
{
    simulation_ = &simulation;
    bridge.Attach(simulation);
    simulationPage_ = new TSimulationPage(fit_, simulation, bridge, dialogs, tabs_);
    tabs_->addTab(simulationPage_, "Simulate");
    connect(simulationPage_, &TSimulationPage::captionChanged, this,
            [this](const QString& caption) { tabs_->SetCaption(tabs_->indexOf(simulationPage_), caption); });
    connect(&bridge, &TFitBridge::simulationEvent, this, [this](TSimulationEvent kind, int) {
        if (kind == TSimulationEvent::Destroyed)
            simulation_ = nullptr;
        // A click in a simulation starts a cycle; no slot stays selected across it.
        if (kind == TSimulationEvent::Started || kind == TSimulationEvent::Stopped)
            Select(nullptr);
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (!simulation_)
            return;
        if (tabs_->widget(index) == simulationPage_) {
            if (!simulationPage_->Start())
                tabs_->setCurrentIndex(0); // no ship: the message was shown, back to "Fit"
        } else if (simulation_->Running()) {
            simulationPage_->Stop();
        }
        RefreshSlots(-1);
    });
}

void TFitForm::ShowFitTab()
{
    tabs_->setCurrentIndex(0);
}

QLabel* TFitForm::ValueLabel(std::string_view id) const
{
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : it->second;
}

void TFitForm::ShowShipHeader()
{
    const TShip* ship = fit_.ActiveShip();
    if (!ship) {
        shipName_->setText(ToQ(kNoShipCaption));
        shipIcon_->setPixmap(QPixmap());
        ShowLabels();
        ShowProperties();
        return;
    }
    shipName_->setText(ToQ(Format("%s (%s)", ship->typeName, ship->groupName)));
    shipIcon_->setPixmap(pictures_.Picture("32_S" + std::to_string(ship->typeID), devicePixelRatioF()));
}

void TFitForm::RefreshSlots(int slotIndex)
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (slotIndex >= 0 && i != slotIndex)
            continue;
        slots_[static_cast<size_t>(i)]->Refresh();
        if (i < kSlotsPerRow)
            charges_[static_cast<size_t>(i)]->Refresh();
    }
}

void TFitForm::ShowLabels()
{
    if (!fit_.ActiveShip()) {
        for (auto& [id, label] : values_)
            label->clear();
        for (QProgressBar* g : {powerGauge_, cpuGauge_, calibrationGauge_, bandwidthGauge_, droneBayGauge_}) {
            g->setRange(0, 1);
            g->setValue(0);
            g->setFormat("");
        }
        return;
    }
    const TShipLabels labels = ShowShip(fit_.DisplayShip(), fit_.clock());
    for (const TLabelRow& row : LabelRows(labels)) {
        QLabel* label = ValueLabel(row.id);
        if (!label)
            continue;
        label->setText(ToQ(row.text));
        if (row.id == "power" || row.id == "cpu" || row.id == "calibration" || row.id == "bandwidth" ||
            row.id == "droneBay") {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, row.over ? kOverColour : kFineColour);
            label->setPalette(palette);
        }
    }
    // Only what changed is set: each change of a gauge repaints it.
    auto gauge = [](QProgressBar* g, int max, int pos, const std::string& text) {
        const int top = std::max(1, max);
        if (g->maximum() != top)
            g->setRange(0, top);
        if (g->value() != std::min(pos, top))
            g->setValue(std::min(pos, top));
        if (const QString f = ToQ(text); g->format() != f)
            g->setFormat(f);
    };
    gauge(powerGauge_, labels.powerGaugeMax, labels.powerGaugePos, labels.powerGaugeText);
    gauge(cpuGauge_, labels.cpuGaugeMax, labels.cpuGaugePos, labels.cpuGaugeText);
    gauge(calibrationGauge_, labels.calibrationGauge.max, labels.calibrationGauge.pos, labels.calibrationGauge.text);
    gauge(bandwidthGauge_, labels.bandwidthGauge.max, labels.bandwidthGauge.pos, labels.bandwidthGauge.text);
    gauge(droneBayGauge_, labels.droneBayGauge.max, labels.droneBayGauge.pos, labels.droneBayGauge.text);
}

void TFitForm::ShowProperties()
{
    const TSlot* slot = selected_;
    const TModule* item = !slot ? nullptr : showingCharge_ ? slot->Charge : slot->Module;
    if (!item || !fit_.ActiveShip()) {
        properties_->clear();
        moduleName_->clear();
        return;
    }
    moduleName_->setText(ToQ(item->typeName));
    const std::vector<TPropertyRow> shown =
        ShowModuleProperties(item, fit_.SelectedCharacter(), slot, fit_.DisplayShip());
    // The rows are written over in place: only the cells whose text changed are repainted.
    const int count = static_cast<int>(shown.size());
    while (properties_->topLevelItemCount() > count)
        delete properties_->takeTopLevelItem(properties_->topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> added;
    for (int i = 0; i < count; ++i) {
        const QString name = ToQ(shown[static_cast<size_t>(i)].name);
        const QString value = ToQ(shown[static_cast<size_t>(i)].value);
        // A changed value stands out in bold.
        QFont font = properties_->font();
        font.setBold(name.endsWith('*'));
        if (i < properties_->topLevelItemCount()) {
            QTreeWidgetItem* row = properties_->topLevelItem(i);
            row->setText(0, name);
            row->setToolTip(0, name);
            row->setText(1, value);
            row->setFont(0, font);
            row->setFont(1, font);
            continue;
        }
        auto* row = new QTreeWidgetItem({name, value});
        row->setToolTip(0, name);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setFont(0, font);
        row->setFont(1, font);
        added.push_back(row);
    }
    properties_->addTopLevelItems(added);
}

TDrag TFitForm::DragOf(const TDragPayload& payload) const
{
    TDrag drag{.source = payload.source};
    switch (payload.source) {
    case TDragSource::ModuleBrowser:
    case TDragSource::Comparer:
        drag.module = data_.modules.FindByTypeID(payload.typeID);
        break;
    case TDragSource::SlotPicture:
        // The slot dragged from, when the drag started here and the slot still holds the module.
        if (payload.local && payload.slotIndex >= 0 && payload.slotIndex < kSlotCount) {
            const TSlot& from = fit_.Slot(payload.slotIndex / kSlotsPerRow, payload.slotIndex % kSlotsPerRow + 1);
            if (from.Module && from.Module->typeID == payload.typeID) {
                drag.fromSlot = &from;
                drag.module = from.Module;
            }
        }
        break;
    case TDragSource::AmmoBrowser:
        drag.charge = data_.modules.FindByTypeID(payload.typeID);
        break;
    case TDragSource::ShipBrowser:
        drag.ship = data_.ships.FindByTypeID(payload.typeID);
        break;
    default:
        break;
    }
    return drag;
}

bool TFitForm::AcceptsDrop(const TDragPayload& payload, const TSlot* target)
{
    if (payload.source == TDragSource::DroneBrowser)
        return !target && AcceptsDroneDrop(payload);
    const TDrag drag = DragOf(payload);
    return target ? fit_.AcceptsDropOnSlot(*target, drag) : fit_.AcceptsDropOnBackground(drag);
}

void TFitForm::Drop(const TDragPayload& payload, const TSlot* target)
{
    if (payload.source == TDragSource::DroneBrowser)
        return DropDrone(payload);
    if (!AcceptsDrop(payload, target))
        return;
    const TDrag drag = DragOf(payload);
    bool filled = false;
    history_.Run([&] {
        if (target)
            filled = fit_.DropOnSlot(*target, drag);
        else
            fit_.DropOnBackground(drag);
    });
    ShowRefusal();
    // The change itself arrives through the bridge; the selection moves to the slot filled.
    if (filled) {
        showingCharge_ = payload.source == TDragSource::AmmoBrowser;
        Select(target);
    }
}

void TFitForm::StartSlotDrag(const TSlot& slot)
{
    if (!slot.Module || fit_.Simulating())
        return;
    auto* drag = new QDrag(slots_[static_cast<size_t>(slot.Index())]);
    drag->setMimeData(MakeDragData({TDragSource::SlotPicture, slot.Module->typeID, slot.Index()}).release());
    drag->setPixmap(pictures_.Picture("B32_" + slot.Module->typeIcon, devicePixelRatioF()));
    drag->exec(Qt::MoveAction);
}

void TFitForm::PressSlot(const TSlot& slot)
{
    if (!slot.Enabled)
        return;
    if (fit_.Simulating()) {
        // A click starts a cycle, or ends the repetition of a running one.
        if (simulation_)
            simulation_->ClickSlot(slot);
        return;
    }
    showingCharge_ = false;
    Select(&slot);
}

void TFitForm::ToggleAutoRepeat(const TSlot& slot)
{
    if (!slot.Enabled)
        return;
    history_.Run([&] { fit_.SetAutoRepeat(slot, !slot.AutoRepeat); });
}

void TFitForm::EmptySlot(const TSlot& slot)
{
    history_.Run([&] {
        TFit::TBatch batch(fit_);
        fit_.SetModule(slot, nullptr);
        fit_.SetCharge(slot, nullptr);
    });
}

void TFitForm::PressCharge(const TSlot& slot)
{
    if (!slot.Enabled || fit_.Simulating())
        return;
    showingCharge_ = true;
    Select(&slot);
}

void TFitForm::Select(const TSlot* slot)
{
    const TSlot* before = selected_;
    selected_ = slot;
    for (const TSlot* s : {before, selected_})
        if (s)
            SlotPicture(*s)->update();
    ShowProperties();
}

void TFitForm::UnloadCharge(const TSlot& slot)
{
    history_.Run([&] { fit_.SetCharge(slot, nullptr); });
}

void TFitForm::SetSlotActive(const TSlot& slot, bool on)
{
    SetSlotState(slot, on, false);
}

void TFitForm::SetSlotState(const TSlot& slot, bool on, bool onlineOnly)
{
    history_.Run([&] {
        TFit::TBatch batch(fit_);
        fit_.SetActive(slot, on);
        fit_.SetOnlineOnly(slot, on && onlineOnly);
    });
    // The box shows what the slot holds (the fit refuses a change while its simulation runs).
    SlotPicture(slot)->Refresh();
}

void TFitForm::RemoveSelected()
{
    const TSlot* slot = selected_;
    if (!slot)
        return;
    history_.Run([&] {
        TFit::TBatch batch(fit_);
        fit_.SetActive(*slot, false);
        fit_.SetModule(*slot, nullptr);
    });
}

void TFitForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Period || e->key() == Qt::Key_Delete) {
        RemoveSelected();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TFitForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == droneList_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        if (QTreeWidgetItem* item = droneList_->currentItem())
            RemoveDrones(static_cast<size_t>(droneList_->indexOfTopLevelItem(item)));
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TFitForm::dragEnterEvent(QDragEnterEvent* e)
{
    Consider(*this, nullptr, e);
}

void TFitForm::dragMoveEvent(QDragMoveEvent* e)
{
    Consider(*this, nullptr, e);
}

void TFitForm::dropEvent(QDropEvent* e)
{
    if (const auto payload = DragPayloadOf(e->mimeData())) {
        Drop(*payload, nullptr);
        e->acceptProposedAction();
    }
}

} // namespace kh

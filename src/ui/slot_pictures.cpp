#include "ui/fit_form.h"

#include <QCursor>
#include <QToolTip>

#include "rules/rules.h"
#include "simulation/simulation.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kh {

namespace {

inline constexpr std::string_view kEmptySlotHint = "empty slot";
constexpr const char* kRowNames[] = {"hi", "med", "lo", "rig"};
constexpr const char* kEmptyPictures[] = {"32_HISLOT", "32_MEDSLOT", "32_LOSLOT", "32_RIGSLOT"};

} // namespace

// Accepts a drag over a slot (or the background, with none) when the fit's rules take it.
void ConsiderDrop(TFitForm& form, const TSlot* slot, QDragMoveEvent* e)
{
    const auto payload = DragPayloadOf(e->mimeData());
    if (payload && form.AcceptsDrop(*payload, slot)) {
        e->acceptProposedAction();
        // Before the drop, what the fit would be with it.
        if (const QString tip = slot ? form.DropPreviewTip(*payload, *slot) : QString(); !tip.isEmpty())
            QToolTip::showText(QCursor::pos(), tip, &form);
    } else {
        e->ignore();
        QToolTip::hideText();
    }
}

// ---- slot pictures ---------------------------------------------------------------------------

TSlotPart::TSlotPart(TFitForm& form, const TSlot& slot, QWidget* parent) : QWidget(parent), form_(form), slot_(slot)
{
    setAcceptDrops(true);
}

void TSlotPart::dragEnterEvent(QDragEnterEvent* e)
{
    ConsiderDrop(form_, &slot_, e);
}

void TSlotPart::dragMoveEvent(QDragMoveEvent* e)
{
    ConsiderDrop(form_, &slot_, e);
}

void TSlotPart::dropEvent(QDropEvent* e)
{
    if (const auto payload = DragPayloadOf(e->mimeData())) {
        form_.Drop(*payload, &slot_, e->modifiers().testFlag(Qt::ShiftModifier));
        e->acceptProposedAction();
    }
}

TStateBox::TStateBox(QWidget* parent) : QWidget(parent)
{
    setObjectName("activeBox");
    setFixedSize(15, 15);
    setCursor(Qt::PointingHandCursor);
}

TModuleState TStateBox::Next() const
{
    // One held online by the rules goes offline; the others to the next state they offer.
    if (held_)
        return TModuleState::Offline;
    switch (state_) {
    case TModuleState::Offline:
        return online_ ? TModuleState::Online : TModuleState::Active;
    case TModuleState::Online:
        return TModuleState::Active;
    case TModuleState::Active:
        return overload_ ? TModuleState::Overloaded : TModuleState::Offline;
    default:
        return TModuleState::Offline;
    }
}

void TStateBox::Show(TModuleState state, bool offersOnline, bool offersOverload, const std::string& heldWhy)
{
    state_ = state;
    online_ = offersOnline;
    overload_ = offersOverload;
    held_ = !heldWhy.empty();
    static const char* const kNames[] = {"offline", "online", "active", "overheated"};
    const QString now = held_ ? ToQ("online, not running: " + heldWhy) : kNames[static_cast<int>(state)];
    setToolTip(now + "\nclick: " + kNames[static_cast<int>(Next())]);
    update();
}

void TStateBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, 12, 12);
    static const QColor kFill[] = {QColor(0xf4, 0xf4, 0xf4), QColor(0xc8, 0xd4, 0xe4), QColor(0x5c, 0xc0, 0x6c),
                                   QColor(0xf0, 0x78, 0x30)};
    p.setPen(QPen(QColor(0x40, 0x44, 0x4c), 1));
    p.setBrush(kFill[static_cast<int>(state_)]);
    p.drawRoundedRect(box, 2.5, 2.5);
    p.setPen(QPen(QColor(0x20, 0x24, 0x2c), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (state_) {
    case TModuleState::Online: // a bar: on, not running
        p.drawLine(QPointF(4.5, 7.5), QPointF(10.5, 7.5));
        break;
    case TModuleState::Active: // a check
        p.drawPolyline(QPolygonF({QPointF(4, 7.5), QPointF(6.5, 10), QPointF(11, 4.5)}));
        break;
    case TModuleState::Overloaded: { // a flame
        QPainterPath flame;
        flame.moveTo(7.5, 3);
        flame.cubicTo(11, 6.5, 11, 9, 9.5, 11);
        flame.cubicTo(8.5, 12, 6.5, 12, 5.5, 11);
        flame.cubicTo(4, 9, 4.5, 7, 7.5, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xf0, 0xb0));
        p.drawPath(flame);
        break;
    }
    default:
        break;
    }
}

void TStateBox::mousePressEvent(QMouseEvent* e)
{
    e->accept(); // the slot under it is not pressed
}

void TStateBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
}

TSlotPicture::TSlotPicture(TFitForm& form, const TSlot& slot, QWidget* parent)
    : TSlotPart(form, slot, parent), activeBox_(new TStateBox(this))
{
    setObjectName(QString("%1Slot%2").arg(kRowNames[slot.SlotType]).arg(slot.SlotNr));
    setFixedSize(40, 40);
    setMouseTracking(true);
    activeBox_->move(width() - activeBox_->width(), height() - activeBox_->height());
    connect(activeBox_, &TStateBox::clicked, this, [this] { form_.SetSlotState(slot_, activeBox_->Next()); });
    Refresh();
}

std::string TSlotPicture::PictureName() const
{
    if (!slot_.Enabled)
        return "32_disabled";
    if (slot_.Module)
        return "B32_" + IconOf(*slot_.Module);
    return kEmptyPictures[slot_.SlotType];
}

void TSlotPicture::Refresh()
{
    // A rig is always online: it has no switch.
    activeBox_->setVisible(slot_.Enabled && slot_.Module && slot_.SlotType != kSlotRig);
    RefreshState();
    setToolTip(!slot_.Enabled ? QString() : slot_.Module ? ToQ(slot_.Module->typeName) : ToQ(kEmptySlotHint));
    update();
}

void TSlotPicture::RefreshState()
{
    // The box shows the state the rules settled, which may be short of the one asked for.
    const TRules& rules = form_.Fit().Rules();
    const bool online = slot_.Module && rules.OffersOnline(*slot_.Module);
    const bool overload = slot_.Module && rules.OffersOverload(*slot_.Module);
    const TSlotResult& computed = form_.Fit().Result().Slot(slot_);
    const bool same = computed.module == slot_.Module;
    const std::string why = same ? computed.heldOnline : std::string();
    held_ = !why.empty();
    TModuleState state = !slot_.Active      ? TModuleState::Offline
                         : same             ? computed.state
                         : slot_.OnlineOnly ? TModuleState::Online
                                            : TModuleState::Active;
    // The classic rules settle no state: a module switched on is on.
    if (!online && state == TModuleState::Online && !held_)
        state = TModuleState::Active;
    activeBox_->Show(state, online, overload, why);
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
    setObjectName(QString("%1Charge%2").arg(kRowNames[slot.SlotType]).arg(slot.SlotNr));
    setFixedSize(18, 18);
    Refresh();
}

std::string TChargePicture::PictureName() const
{
    return slot_.Charge ? "16B_16_" + IconOf(*slot_.Charge) : "16B_EMPTY";
}

void TChargePicture::Refresh()
{
    // The charge position shows on an open slot whose module takes charges.
    setVisible(slot_.Enabled && slot_.Module && HasCharges(slot_.Module));
    setToolTip(slot_.Charge ? ToQ(slot_.Charge->typeName) : QString("no charge loaded"));
    update();
}

void TChargePicture::paintEvent(QPaintEvent*)
{
    // A badge over the module's picture: the charge on a dark rounded ground with a light rim.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc8, 0xd0, 0xdc), 1));
    p.setBrush(QColor(0x1c, 0x20, 0x28));
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 3, 3);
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

} // namespace kh

#include "ui/fit_form.h"

#include "common/numbers.h"
#include "fit/fit_preview.h"
#include "simulation/simulation.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>

#include <cmath>

// The fitting view's slot actions: drops, drags, clicks and keys, each one step of the history.

namespace kh {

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

bool TFitForm::AcceptsDrop(const TDragPayload& payload, const TSlot* target) const
{
    if (payload.source == TDragSource::DroneBrowser)
        return !target && AcceptsDroneDrop(payload);
    const TDrag drag = DragOf(payload);
    return target ? fit_.AcceptsDropOnSlot(*target, drag) : fit_.AcceptsDropOnBackground(drag);
}

QString TFitForm::DropPreviewTip(const TDragPayload& payload, const TSlot& target)
{
    const TDrag drag = DragOf(payload);
    const bool charge = drag.charge != nullptr && !drag.module;
    const TModule* item = charge ? drag.charge : drag.module;
    // Modules from a browser or comparer and charges; a module moved between slots shows none.
    if (!item || drag.fromSlot || !fit_.ActiveShip() || fit_.Simulating())
        return {};
    if (dropTip_.slot == target.Index() && dropTip_.typeID == item->typeID && dropTip_.of == &fit_.Result())
        return dropTip_.text;
    const TPreviewNumbers base = PreviewNumbersOf(fit_.Result());
    const TPreviewNumbers with = PreviewWith(SnapshotOf(fit_, fit_.clock().Now()), target.Index(), item,
                                             charge ? TPreviewAs::Charge : TPreviewAs::Module);
    auto row = [](const char* caption, double now, double was, const char* pattern, const char* unit) {
        const double change = now - was;
        QString text = QString("%1: %2%3").arg(caption, ToQ(FormatFloat(pattern, now)), unit);
        if (std::abs(change) >= 0.005)
            text += QString(" (%1%2)").arg(change > 0 ? "+" : "", ToQ(FormatFloat(pattern, change)));
        return text;
    };
    QStringList lines{QString("With %1:").arg(ToQ(item->typeName)), row("DPS", with.dps, base.dps, "#,##0.0", ""),
                      row("EHP", with.ehp, base.ehp, "#,##0", ""),
                      row("Velocity", with.maxVelocity, base.maxVelocity, "0.0", " m/s"),
                      row("Align time", with.alignTime, base.alignTime, "0.00", " s")};
    lines << (!IsUnset(with.capacitorPercent)
                  ? QString("Capacitor: stable at %1 %").arg(ToQ(FormatFloat("0", with.capacitorPercent)))
                  : QString("Capacitor: lasts %1 s").arg(ToQ(FormatFloat("0", with.capacitorSeconds))));
    lines << row("CPU left", with.cpuLeft, base.cpuLeft, "0.0", "")
          << row("Power left", with.powerLeft, base.powerLeft, "#,##0.0", "");
    dropTip_ = {target.Index(), item->typeID, &fit_.Result(), lines.join("\n")};
    return dropTip_.text;
}

void TFitForm::Drop(const TDragPayload& payload, const TSlot* target, bool oneOnly)
{
    if (payload.source == TDragSource::DroneBrowser)
        return DropDrone(payload);
    if (!AcceptsDrop(payload, target))
        return;
    TDrag drag = DragOf(payload);
    drag.oneOnly = oneOnly;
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
    drag->setPixmap(pictures_.Picture("B32_" + IconOf(*slot.Module), devicePixelRatioF()));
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
    if (before != selected_)
        Q_EMIT slotSelected(selected_ ? selected_->Index() : -1);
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
    SetSlotState(slot, !on ? TModuleState::Offline : onlineOnly ? TModuleState::Online : TModuleState::Active);
}

void TFitForm::SetSlotState(const TSlot& slot, TModuleState state)
{
    history_.Run([&] {
        TFit::TBatch batch(fit_);
        fit_.SetActive(slot, state != TModuleState::Offline);
        fit_.SetOnlineOnly(slot, state == TModuleState::Online);
        fit_.SetOverloaded(slot, state == TModuleState::Overloaded);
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

void TFitForm::dragEnterEvent(QDragEnterEvent* e)
{
    ConsiderDrop(*this, nullptr, e);
}

void TFitForm::dragMoveEvent(QDragMoveEvent* e)
{
    ConsiderDrop(*this, nullptr, e);
}

void TFitForm::dropEvent(QDropEvent* e)
{
    if (const auto payload = DragPayloadOf(e->mimeData())) {
        Drop(*payload, nullptr);
        e->acceptProposedAction();
    }
}

} // namespace kh

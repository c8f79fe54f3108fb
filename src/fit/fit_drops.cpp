// The fit's drop rules: what a drop onto a slot or the background takes, and what it does.

#include "fit/fit.h"

namespace kh {

namespace {

bool CarriesModule(const TDrag& drag)
{
    return drag.module && (drag.source == TDragSource::ModuleBrowser || drag.source == TDragSource::SlotPicture ||
                           drag.source == TDragSource::Comparer);
}

} // namespace

bool TFit::AcceptsDropOnSlot(const TSlot& target, const TDrag& drag) const
{
    if (Simulating())
        return false;
    if (drag.module && drag.source == TDragSource::ModuleBrowser && IsBodyItem(*drag.module))
        return TakesIntoBody(drag.module);
    if (CarriesModule(drag) && target.Enabled && target.SlotType == drag.module->typeSlot)
        return true;
    if (drag.charge && drag.source == TDragSource::AmmoBrowser && target.Enabled && target.Module &&
        Rules().LoadsCharge(*drag.charge, *target.Module))
        return true;
    return drag.source == TDragSource::SlotPicture && !target.Enabled;
}

bool TFit::DropOnSlot(const TSlot& target, const TDrag& drag)
{
    refusal_.clear();
    if (!AcceptsDropOnSlot(target, drag))
        return false;
    // An implant, booster or subsystem goes where it belongs, not into the slot.
    if (drag.module && drag.source == TDragSource::ModuleBrowser && IsBodyItem(*drag.module)) {
        PutInBody(drag.module);
        return false;
    }
    if (CarriesModule(drag) && target.Enabled) {
        // Refused, with the reason for the player; a rig dragged from its slot stays there.
        if (std::string why = RefusalForSlot(target, *drag.module); !why.empty())
            return Refuse(std::move(why));
        TBatch batch(*this);
        if (!drag.fromSlot || drag.fromSlot == &target) {
            SetModule(target, drag.module);
            return true;
        }
        // A module moved takes its charge and switches along; one it is moved onto goes where it
        // came from when it fits there (the two swap), or out.
        const TSlot& from = *drag.fromSlot;
        const TSlot moved = from;
        const TSlot displaced = target;
        auto put = [this](const TSlot& into, const TSlot& was) {
            SetModule(into, was.Module);
            SetCharge(into, was.Charge);
            SetActive(into, was.Active);
            SetOnlineOnly(into, was.OnlineOnly);
            SetOverloaded(into, was.Overloaded);
        };
        SetModule(from, nullptr);
        put(target, moved);
        if (displaced.Module && displaced.Module->typeSlot == from.SlotType &&
            RefusalForSlot(from, *displaced.Module).empty())
            put(from, displaced);
        return true;
    }
    if (drag.charge && drag.source == TDragSource::AmmoBrowser) {
        TBatch batch(*this);
        SetCharge(target, drag.charge);
        if (!drag.oneOnly)
            LoadChargeIntoAll(drag.charge);
        return true;
    }
    // A module dragged off the slots onto a closed slot is removed.
    if (drag.source == TDragSource::SlotPicture && drag.fromSlot)
        SetModule(*drag.fromSlot, nullptr);
    return false;
}

bool TFit::AcceptsDropOnBackground(const TDrag& drag) const
{
    if (Simulating())
        return false;
    // An implant, booster or subsystem goes where it belongs, wherever it is dropped.
    if (drag.module && drag.source == TDragSource::ModuleBrowser && IsBodyItem(*drag.module))
        return TakesIntoBody(drag.module);
    return (drag.source == TDragSource::ShipBrowser && drag.ship) ||
           (drag.source == TDragSource::SlotPicture && drag.fromSlot);
}

void TFit::DropOnBackground(const TDrag& drag)
{
    if (!AcceptsDropOnBackground(drag))
        return;
    if (drag.module && drag.source == TDragSource::ModuleBrowser && IsBodyItem(*drag.module))
        PutInBody(drag.module);
    else if (drag.source == TDragSource::SlotPicture)
        SetModule(*drag.fromSlot, nullptr);
    else
        SetShip(drag.ship);
}

} // namespace kh

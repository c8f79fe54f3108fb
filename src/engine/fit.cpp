#include "engine/fit.h"

#include "engine/calc.h"

namespace kh {

void SetModule(TSlot& slot, const TModule* module)
{
    slot.Module = module;
    slot.Charge = nullptr;
    // A module installed is switched on at once; the change is announced once, below.
    slot.Active = module != nullptr;
    slot.Changed();
}

void SetCharge(TSlot& slot, const TModule* charge)
{
    slot.Charge = charge;
    slot.Changed();
}

void SetActive(TSlot& slot, bool on)
{
    if (on == slot.Active)
        return;
    slot.Active = on;
    slot.Changed();
}

void SetEnabled(TSlot& slot, bool on)
{
    slot.Enabled = on;
    if (!on)
        SetActive(slot, false); // clearing the check box switches the module off
    slot.Redraw();
}

void SetAutoRepeat(TSlot& slot, bool on)
{
    slot.AutoRepeat = on;
    slot.Redraw();
}

void ResetSlot(TSlot& slot)
{
    SetActive(slot, false);
    SetEnabled(slot, false);
    SetModule(slot, nullptr);
}

bool HasCharges(const TModule* module)
{
    return module && module->chargeGroups.any();
}

bool CanActivate(const TSlot& slot)
{
    if (!slot.Module)
        return false;
    if (IsUnset(CycleTime(slot, slot.Ship)))
        return false;
    return !HasCharges(slot.Module) || slot.Charge;
}

bool HardpointFree(const TModule* module, const TShip* ship)
{
    if (!module || !ship)
        return false;
    if (module->typeSlot != kSlotHigh)
        return true;
    switch (module->hardpoint) {
    case kHardpointTurret:
        return !IsUnset(ship->turretSlotsLeft) && ship->turretSlotsLeft > 0;
    case kHardpointLauncher:
        return !IsUnset(ship->launcherSlotsLeft) && ship->launcherSlotsLeft > 0;
    default:
        return true;
    }
}

TFit::TFit(const TEffects* effects, const Clock& clock)
    : displayShip(std::make_unique<TShip>(clock.Now())), simulationShip(std::make_unique<TShip>(clock.Now())),
      effects_(effects), clock_(clock)
{
    for (int t = 0; t < kSlotRows; ++t) {
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = Slot(t, n);
            s.SlotType = static_cast<uint8_t>(t);
            s.SlotNr = n;
            s.Ship = simulationShip.get();
            s.Effects = effects_;
            s.AutoShutdown = true;
            s.OnChange = [this](TSlot&) {
                if (inSetShip_)
                    return;
                if (ActiveShip)
                    ActiveShip->modified = true;
                Recalculate();
            };
        }
    }
}

bool TFit::SetShip(TShip* ship)
{
    if (ActiveShip && ActiveShip->modified && CountModules() > 0 && AskSave) {
        if (AskSave() == TSaveAnswer::Cancel)
            return false;
    }
    SelectSlot(nullptr);
    ActiveShip = ship;
    inSetShip_ = true;
    for (int t = 0; t < kSlotRows; ++t) {
        const int open = !ship ? 0 : t == 0 ? ship->hiSlots : t == 1 ? ship->medSlots : ship->lowSlots;
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = Slot(t, n);
            ResetSlot(s);
            if (n <= open)
                SetEnabled(s, true);
        }
    }
    inSetShip_ = false;
    if (ship)
        Recalculate();
    if (OnShipChanged)
        OnShipChanged();
    return true;
}

bool TFit::InstallInFirstFreeSlot(const TModule* module)
{
    if (!module || module->typeSlot > kSlotLow)
        return false;
    for (int n = 1; n <= kSlotsPerRow; ++n) {
        TSlot& s = Slot(module->typeSlot, n);
        if (s.Enabled && !s.Module) {
            if (!HardpointFree(module, displayShip.get()))
                return false;
            SetModule(s, module);
            return true;
        }
    }
    return false;
}

int TFit::CountModules() const
{
    int n = 0;
    for (const auto& row : slots)
        for (const TSlot& s : row)
            n += s.Module ? 1 : 0;
    return n;
}

void TFit::SelectSlot(TSlot* slot)
{
    selectedSlot = slot;
    ModuleInHand = slot ? slot->Module : nullptr;
}

void TFit::SelectCharge(TSlot* slot)
{
    selectedSlot = slot;
    ChargeInHand = slot ? slot->Charge : nullptr;
}

void TFit::Recalculate()
{
    if (!ActiveShip)
        return;
    ComputeShip(*displayShip, ActiveShip, SelectedCharacter, effects_, slots);
    if (OnRecalculated)
        OnRecalculated();
}

bool TFit::AcceptsDropOnSlot(const TSlot& target, TDragSource source) const
{
    if (simulating)
        return false;
    const bool moduleSource =
        source == TDragSource::ModuleBrowser || source == TDragSource::SlotPicture || source == TDragSource::Comparer;
    if (ModuleInHand && moduleSource && target.Enabled && target.SlotType == ModuleInHand->typeSlot &&
        HardpointFree(ModuleInHand, displayShip.get()))
        return true;
    if (ChargeInHand && source == TDragSource::AmmoBrowser && target.Enabled && target.Module &&
        ChargeInHand->launcherGroup == target.Module->WeaponClass &&
        ChargeInHand->chargeSize == target.Module->chargeSize)
        return true;
    return source == TDragSource::SlotPicture && !target.Enabled;
}

void TFit::DropOnSlot(TSlot& target, TDragSource source)
{
    if (source != TDragSource::SlotPicture)
        dragSource = nullptr;
    if (!AcceptsDropOnSlot(target, source))
        return;
    const bool moduleSource =
        source == TDragSource::ModuleBrowser || source == TDragSource::SlotPicture || source == TDragSource::Comparer;
    if (ModuleInHand && moduleSource && target.Enabled && target.SlotType == ModuleInHand->typeSlot &&
        HardpointFree(ModuleInHand, displayShip.get())) {
        const TModule* module = ModuleInHand;
        TSlot* from = dragSource;
        dragSource = nullptr;
        ModuleInHand = nullptr;
        if (from && from != &target)
            SetModule(*from, nullptr);
        SetModule(target, module);
        SelectSlot(&target);
        ModuleInHand = nullptr;
        return;
    }
    if (ChargeInHand && source == TDragSource::AmmoBrowser) {
        const TModule* charge = ChargeInHand;
        SetCharge(target, charge);
        SelectSlot(&target);
        ChargeInHand = nullptr;
        return;
    }
    // A module dragged off the slots onto a closed slot is removed.
    ModuleInHand = nullptr;
    if (dragSource)
        SetModule(*dragSource, nullptr);
    dragSource = nullptr;
}

bool TFit::AcceptsDropOnBackground(TDragSource source) const
{
    if (simulating)
        return false;
    return (source == TDragSource::ShipBrowser && ShipInHand) || (source == TDragSource::SlotPicture && dragSource);
}

void TFit::DropOnBackground(TDragSource source)
{
    if (!AcceptsDropOnBackground(source))
        return;
    if (source == TDragSource::SlotPicture) {
        TSlot* from = dragSource;
        dragSource = nullptr;
        ModuleInHand = nullptr;
        SetModule(*from, nullptr);
        return;
    }
    TShip* ship = ShipInHand;
    ShipInHand = nullptr;
    SetShip(ship);
}

} // namespace kh

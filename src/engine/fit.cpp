/*
 * Holds a ship's fitting as rows of slots and keeps the computed display ship and the listeners in
 * step with each edit. Setters change a slot and pass through SlotChanged, which recomputes the
 * ship, or through SlotRedrawn when only the slot's look changes. Within a batch both the
 * computation and the notification are put off, merged and done once when the outermost batch
 * ends. Drag and drop works on the module, charge or ship in hand and ends in the same setters, so
 * its checks have to run before them.
 */
#include "engine/fit.h"

#include "engine/calc.h"
#include "engine/game_rules.h"

namespace kh {

bool HasCharges(const TModule* module)
{
    return module && module->chargeGroups.any();
}

// Only a module with a cycle time on this ship can be activated, and one that takes charges must
// have one loaded.
bool CanActivate(const TSlot& slot, const TShip& ship)
{
    if (!slot.Module || slot.OnlineOnly)
        return false;
    if (IsUnset(CycleTime(slot, ship)))
        return false;
    return !HasCharges(slot.Module) || slot.Charge;
}

// Only high slot turrets and launchers need a hardpoint; other modules pass. A count that is unset
// reads as none left, and a missing module or ship gives false.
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

TFit::TFit(const TEffects* effects, const Clock& clock) : TFit(effects, nullptr, clock) {}

TFit::TFit(const TEffects* effects, const TDogmaData* gameRules, const Clock& clock)
    : displayShip_(std::make_unique<TShip>(clock.Now())), effects_(effects), gameRules_(gameRules), clock_(clock)
{
    for (int t = 0; t < kSlotRows; ++t) {
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            // Slot numbers start at 1 and the arrays at 0: slots_[1][0] is medium slot number 1.
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            s.SlotType = static_cast<uint8_t>(t);
            s.SlotNr = n;
            s.Effects = effects_;
        }
    }
}

TFit::~TFit() = default;

void TFit::Notify(TFitChange change)
{
    // Flags add up over a batch, so listeners get the union of its changes in one call.
    if (batchDepth_ > 0) {
        pending_.shipChanged |= change.shipChanged;
        pending_.recalculated |= change.recalculated;
        if (change.slotsChanged) {
            // A batch that touched one slot still names it; several slots name none.
            if (!pending_.slotsChanged || pending_.slot != change.slot)
                ++pendingSlots_;
            pending_.slotsChanged = true;
            pending_.slot = pendingSlots_ == 1 ? change.slot : nullptr;
        }
        return;
    }
    listeners.Notify(change);
}

// Only the end of the outermost batch does the work; an inner one just lowers the depth. Until
// then the display ship still shows the values from before the batch.
void TFit::EndBatch()
{
    if (--batchDepth_ > 0)
        return;
    if (pendingRecalculation_ && activeShip_) {
        ComputeShip(*displayShip_, activeShip_, character_, effects_, slots_, gameRules_);
        pending_.recalculated = true;
    }
    // The pending state is copied and cleared before the listeners run, so a batch that a listener
    // opens starts empty instead of reporting these changes again.
    TFitChange change = pending_;
    pending_ = {};
    pendingSlots_ = 0;
    pendingRecalculation_ = false;
    if (change.shipChanged || change.slotsChanged || change.recalculated)
        listeners.Notify(change);
}

// For changes that affect the ship's values. Outside a batch the ship is computed before the
// notification, so listeners already read the new values; with no ship, only the slot change is
// reported.
void TFit::SlotChanged(TSlot& slot)
{
    if (batchDepth_ > 0) {
        pendingRecalculation_ = true;
        Notify({.slotsChanged = true, .slot = &slot});
        return;
    }
    TFitChange change{.slotsChanged = true, .slot = &slot};
    if (activeShip_) {
        ComputeShip(*displayShip_, activeShip_, character_, effects_, slots_, gameRules_);
        change.recalculated = true;
    }
    Notify(change);
}

// For changes that leave the ship's values alone: listeners hear of the slot, but nothing is
// computed.
void TFit::SlotRedrawn(TSlot& slot)
{
    Notify({.slotsChanged = true, .slot = &slot});
}

// Puts a module in the slot, or empties it when null; the charge goes in both cases, as it
// belonged to the module before. Row and hardpoint are not checked here: InstallInFirstFreeSlot
// and DropOnSlot do that first.
void TFit::SetModule(const TSlot& target, const TModule* module)
{
    TSlot& slot = Mutable(target);
    slot.Module = module;
    slot.Charge = nullptr;
    // A module installed is switched on at once.
    slot.Active = module != nullptr;
    slot.OnlineOnly = false;
    SlotChanged(slot);
}

void TFit::SetCharge(const TSlot& target, const TModule* charge)
{
    TSlot& slot = Mutable(target);
    slot.Charge = charge;
    SlotChanged(slot);
}

void TFit::SetActive(const TSlot& target, bool on)
{
    TSlot& slot = Mutable(target);
    // An unchanged value stops here, which spares a computation and a notification.
    if (on == slot.Active)
        return;
    slot.Active = on;
    SlotChanged(slot);
}

void TFit::SetOnlineOnly(const TSlot& target, bool on)
{
    TSlot& slot = Mutable(target);
    if (on == slot.OnlineOnly)
        return;
    slot.OnlineOnly = on;
    SlotChanged(slot);
}

// Closes or opens the slot without removing its module. Only switching off an active module
// changes the ship's values, so the other cases just redraw.
void TFit::SetEnabled(const TSlot& target, bool on)
{
    TSlot& slot = Mutable(target);
    if (on == slot.Enabled)
        return;
    slot.Enabled = on;
    // Clearing the check box switches the module off.
    if (!on && slot.Active) {
        slot.Active = false;
        SlotChanged(slot);
        return;
    }
    SlotRedrawn(slot);
}

void TFit::SetAutoRepeat(const TSlot& target, bool on)
{
    TSlot& slot = Mutable(target);
    if (on == slot.AutoRepeat)
        return;
    slot.AutoRepeat = on;
    SlotRedrawn(slot);
}

void TFit::ResetSlot(const TSlot& target)
{
    // The batch turns up to three changes into one computation and one notification, which still
    // names the slot since all of them touch the same one.
    TBatch batch(*this);
    SetActive(target, false);
    SetEnabled(target, false);
    SetModule(target, nullptr);
}

// Changes the ship and empties the slots, opening as many in each row as the ship has; a null ship
// closes them all. Returns false, with nothing changed here, when the user cancels at the question
// about saving.
bool TFit::SetShip(TShip* ship)
{
    if (Modified() && CountModules() > 0 && AskSave) {
        if (AskSave() == TSaveAnswer::Cancel)
            return false;
    }
    TBatch batch(*this);
    SelectSlot(nullptr);
    activeShip_ = ship;
    for (int t = 0; t < kSlotRows; ++t) {
        const int open = !ship ? 0 : t == 0 ? ship->hiSlots : t == 1 ? ship->medSlots : ship->lowSlots;
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            s.Module = nullptr;
            s.Charge = nullptr;
            s.Active = false;
            s.Enabled = n <= open;
        }
    }
    pending_.shipChanged = true;
    pending_.slotsChanged = true;
    // Any count above 1 means that no single slot is named. Left at 0, a slot changed later in an
    // enclosing batch could bring it to 1, and listeners would be told of that slot alone.
    pendingSlots_ = 2; // every slot
    pendingRecalculation_ = ship != nullptr;
    return true;
}

void TFit::SetCharacter(const TCharacter* character)
{
    character_ = character;
    Recalculate();
}

bool TFit::InstallInFirstFreeSlot(const TModule* module)
{
    // Modules of other slot types have no row here, and their type must not reach Slot as an
    // index.
    if (!module || module->typeSlot > kSlotLow)
        return false;
    for (int n = 1; n <= kSlotsPerRow; ++n) {
        const TSlot& s = Slot(module->typeSlot, n);
        if (s.Enabled && !s.Module) {
            // Free hardpoints do not depend on the slot, so trying the rest of the row would not
            // help.
            if (!HardpointFree(module, displayShip_.get()))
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
    for (const auto& row : slots_)
        for (const TSlot& s : row)
            n += s.Module ? 1 : 0;
    return n;
}

// Selecting a slot also takes its module in hand; an empty slot or null empties the hand.
void TFit::SelectSlot(const TSlot* slot)
{
    selectedSlot = slot;
    ModuleInHand = slot ? slot->Module : nullptr;
}

void TFit::SelectCharge(const TSlot* slot)
{
    selectedSlot = slot;
    ChargeInHand = slot ? slot->Charge : nullptr;
}

void TFit::SetGameRules(const TDogmaData* gameRules)
{
    gameRules_ = gameRules;
    Recalculate();
}

// Computes the ship again after a change that touches no slot, such as another character or other
// rules. Without a ship it does nothing and notifies no one.
void TFit::Recalculate()
{
    if (!activeShip_)
        return;
    if (batchDepth_ > 0) {
        pendingRecalculation_ = true;
        return;
    }
    ComputeShip(*displayShip_, activeShip_, character_, effects_, slots_, gameRules_);
    Notify({.recalculated = true});
}

// Keeps pointers to the ship, modules and charges, so a state is usable only as long as they
// exist. Whether a slot is open is not kept, as Restore works it out from the ship.
TFitState TFit::State() const
{
    TFitState state;
    state.ship = activeShip_;
    for (const auto& row : slots_)
        for (const TSlot& s : row)
            state.slots[static_cast<size_t>(s.Index())] = {s.Module, s.Charge, s.Active, s.OnlineOnly, s.AutoRepeat};
    return state;
}

// Puts a kept state back without the question about saving that SetShip asks. The slots are
// written directly, so the pending flags are set by hand to get one computation and one
// notification.
void TFit::Restore(const TFitState& state)
{
    TBatch batch(*this);
    if (state.ship != activeShip_) {
        SelectSlot(nullptr);
        activeShip_ = state.ship;
        pending_.shipChanged = true;
    }
    for (int t = 0; t < kSlotRows; ++t) {
        const int open = !activeShip_ ? 0
                         : t == 0     ? activeShip_->hiSlots
                         : t == 1     ? activeShip_->medSlots
                                      : activeShip_->lowSlots;
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            const TFitState::TSlotState& want = state.slots[static_cast<size_t>(s.Index())];
            // Opened by the ship's own count: with 4 high slots, numbers 1 to 4 open, and a module
            // kept for number 5 is dropped.
            s.Enabled = n <= open;
            s.Module = s.Enabled ? want.module : nullptr;
            s.Charge = s.Enabled ? want.charge : nullptr;
            s.Active = s.Enabled && want.active;
            s.OnlineOnly = want.onlineOnly;
            s.AutoRepeat = want.autoRepeat;
        }
    }
    pending_.slotsChanged = true;
    pendingSlots_ = 2; // every slot
    pendingRecalculation_ = activeShip_ != nullptr;
}

// A drop is taken in three cases: a module on an open slot of its type with a hardpoint free, a
// charge on a module it fits, or a module dragged from a slot onto a closed one, which removes it.
// A running simulation refuses them all.
bool TFit::AcceptsDropOnSlot(const TSlot& target, TDragSource source) const
{
    if (Simulating())
        return false;
    const bool moduleSource =
        source == TDragSource::ModuleBrowser || source == TDragSource::SlotPicture || source == TDragSource::Comparer;
    if (ModuleInHand && moduleSource && target.Enabled && target.SlotType == ModuleInHand->typeSlot &&
        HardpointFree(ModuleInHand, displayShip_.get()))
        return true;
    if (ChargeInHand && source == TDragSource::AmmoBrowser && target.Enabled && target.Module &&
        ChargeFitsModule(gameRules_, *ChargeInHand, *target.Module))
        return true;
    return source == TDragSource::SlotPicture && !target.Enabled;
}

void TFit::DropOnSlot(const TSlot& target, TDragSource source)
{
    // A drag from elsewhere has no slot of origin, so one left by an earlier drag is forgotten
    // even if this drop is refused; otherwise that slot would be emptied.
    if (source != TDragSource::SlotPicture)
        dragSource = nullptr;
    if (!AcceptsDropOnSlot(target, source))
        return;
    const bool moduleSource =
        source == TDragSource::ModuleBrowser || source == TDragSource::SlotPicture || source == TDragSource::Comparer;
    if (ModuleInHand && moduleSource && target.Enabled && target.SlotType == ModuleInHand->typeSlot &&
        HardpointFree(ModuleInHand, displayShip_.get())) {
        // Module and origin are copied first, as the members are cleared here and SelectSlot sets
        // the hand again.
        const TModule* module = ModuleInHand;
        const TSlot* from = dragSource;
        dragSource = nullptr;
        ModuleInHand = nullptr;
        TBatch batch(*this);
        // Dropped on its own slot, the module is only set again. In a move the origin is emptied
        // in the same batch, so the ship is never computed with the module in both slots.
        if (from && from != &target)
            SetModule(*from, nullptr);
        SetModule(target, module);
        SelectSlot(&target);
        // SelectSlot has just taken the module in hand again, but the drag is over.
        ModuleInHand = nullptr;
        return;
    }
    // No further checks are needed: a drop from the ammo browser is accepted only if the charge
    // fits the module in an open slot.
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
    if (Simulating())
        return false;
    return (source == TDragSource::ShipBrowser && ShipInHand) || (source == TDragSource::SlotPicture && dragSource);
}

void TFit::DropOnBackground(TDragSource source)
{
    if (!AcceptsDropOnBackground(source))
        return;
    if (source == TDragSource::SlotPicture) {
        // The drag is cleared before SetModule, whose listeners may run at once and should find
        // the hand empty.
        const TSlot* from = dragSource;
        dragSource = nullptr;
        ModuleInHand = nullptr;
        SetModule(*from, nullptr);
        return;
    }
    TShip* ship = ShipInHand;
    // The hand is emptied first, so the drag is over even if the user cancels in SetShip and the
    // old ship stays.
    ShipInHand = nullptr;
    SetShip(ship);
}

} // namespace kh

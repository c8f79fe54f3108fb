#include "fit/fit.h"

#include "common/format.h"
#include "common/numbers.h"
#include "rules/calc.h"
#include "rules/classic_rules.h"
#include "rules/game_rules.h"

#include <algorithm>

namespace kh {

namespace {

std::string_view RigSizeName(double size)
{
    switch (static_cast<int>(size)) {
    case 1:
        return "small";
    case 2:
        return "medium";
    case 3:
        return "large";
    case 4:
        return "capital";
    default:
        return "other";
    }
}

// A value of the computed ship where it was computed for the hull and the rules gave one, else the
// hull's (inside a batch that changed the ship, the computed ship is still the one before).
double ShipValue(const TFittedShip& computed, const TShip* type, double TShipValues::*member)
{
    if (type && computed.typeID == type->typeID && !IsUnset(computed.*member))
        return computed.*member;
    return type ? type->*member : kUnset;
}

} // namespace

TFit::TFit(const TEffects* effects, const Clock& clock) : TFit(effects, nullptr, clock) {}

TFit::TFit(const TEffects* effects, const TDogmaData* gameRules, const Clock& clock)
    : classic_(std::make_shared<TClassicRules>(effects)),
      game_(gameRules ? std::make_shared<TGameRules>(*gameRules, effects) : nullptr),
      result_(classic_->Compute({}, clock.Now())), effects_(effects), clock_(clock)
{
    for (int t = 0; t < kSlotRows; ++t) {
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            s.SlotType = static_cast<uint8_t>(t);
            s.SlotNr = n;
        }
    }
}

TFit::~TFit() = default;

void TFit::Notify(TFitChange change)
{
    if (batchDepth_ > 0) {
        pending_.shipChanged |= change.shipChanged;
        pending_.recalculated |= change.recalculated;
        pending_.dronesChanged |= change.dronesChanged;
        pending_.nameChanged |= change.nameChanged;
        pending_.bodyChanged |= change.bodyChanged;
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

void TFit::EndBatch()
{
    if (--batchDepth_ > 0)
        return;
    // Without a ship the result is computed all the same (empty): it keeps nothing of the ship
    // before, nor the character it was computed for.
    if (pendingRecalculation_) {
        Compute();
        pending_.recalculated = activeShip_ != nullptr;
    }
    TFitChange change = pending_;
    pending_ = {};
    pendingSlots_ = 0;
    pendingRecalculation_ = false;
    if (change.shipChanged || change.slotsChanged || change.recalculated || change.dronesChanged ||
        change.nameChanged || change.bodyChanged)
        listeners.Notify(change);
}

void TFit::SlotChanged(TSlot& slot)
{
    if (batchDepth_ > 0) {
        pendingRecalculation_ = true;
        Notify({.slotsChanged = true, .slot = &slot});
        return;
    }
    TFitChange change{.slotsChanged = true, .slot = &slot};
    if (activeShip_) {
        Compute();
        change.recalculated = true;
    }
    Notify(change);
}

void TFit::SlotRedrawn(TSlot& slot)
{
    Notify({.slotsChanged = true, .slot = &slot});
}

void TFit::SetModule(const TSlot& target, const TModule* module)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
    TSlot& slot = Mutable(target);
    if (slot.Module != module)
        slot.AutoRepeat = false; // the simulation's setting goes with its module
    slot.Module = module;
    slot.Charge = nullptr;
    // A module installed is switched on at once.
    slot.Active = module != nullptr;
    slot.OnlineOnly = false;
    slot.Overloaded = false;
    SlotChanged(slot);
}

void TFit::SetCharge(const TSlot& target, const TModule* charge)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
    TSlot& slot = Mutable(target);
    slot.Charge = charge;
    SlotChanged(slot);
}

int TFit::LoadChargeIntoAll(const TModule* charge)
{
    if (!charge || Simulating())
        return 0;
    TBatch batch(*this);
    int loaded = 0;
    for (const auto& row : slots_)
        for (const TSlot& s : row)
            if (s.Enabled && s.Module && Rules().LoadsCharge(*charge, *s.Module)) {
                if (s.Charge != charge)
                    SetCharge(s, charge);
                ++loaded;
            }
    return loaded;
}

void TFit::SetActive(const TSlot& target, bool on)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
    TSlot& slot = Mutable(target);
    // A rig is always online.
    if (on == slot.Active || (slot.SlotType == kSlotRig && slot.Module && !on))
        return;
    slot.Active = on;
    SlotChanged(slot);
}

void TFit::SetOnlineOnly(const TSlot& target, bool on)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
    TSlot& slot = Mutable(target);
    if (on == slot.OnlineOnly || (on && slot.SlotType == kSlotRig))
        return;
    slot.OnlineOnly = on;
    SlotChanged(slot);
}

void TFit::SetOverloaded(const TSlot& target, bool on)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
    TSlot& slot = Mutable(target);
    if (on == slot.Overloaded || (on && (slot.SlotType == kSlotRig || !slot.Module)))
        return;
    slot.Overloaded = on;
    SlotChanged(slot);
}

void TFit::SetEnabled(const TSlot& target, bool on)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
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
    TBatch batch(*this);
    SetActive(target, false);
    SetEnabled(target, false);
    SetModule(target, nullptr);
}

bool TFit::SetShip(const TShip* ship)
{
    if (Simulating())
        return false; // the fit stands still while its simulation runs
    if (Modified() && CountModules() > 0 && AskSave) {
        if (AskSave() == TSaveAnswer::Cancel)
            return false;
    }
    TBatch batch(*this);
    activeShip_ = ship;
    drones_.clear();
    pending_.dronesChanged = true;
    if (!name_.empty()) {
        name_.clear(); // another ship starts another fit
        pending_.nameChanged = true;
    }
    // The pilot's implants and boosters stay; what the hull was built of goes with it.
    body_.subsystems = {};
    const TDogmaType* mode = game_ && ship ? DefaultMode(game_->Data(), ship->typeName) : nullptr;
    body_.mode = mode ? static_cast<int32_t>(mode->typeID) : 0;
    leftOut_.clear();
    pending_.bodyChanged = true;
    for (int t = 0; t < kSlotRows; ++t) {
        const int open = OpenSlots(t);
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            s.Module = s.Charge = nullptr;
            s.Active = s.OnlineOnly = s.Overloaded = s.AutoRepeat = false; // a new ship starts with nothing set
            s.Enabled = n <= open;
        }
    }
    pending_.shipChanged = true;
    pending_.slotsChanged = true;
    pendingSlots_ = 2; // every slot
    pendingRecalculation_ = true;
    return true;
}

void TFit::SetCharacter(const TCharacter* character)
{
    if (character != character_)
        skillLevels_.reset(); // another pilot's
    character_ = character;
    Recalculate();
}

bool TFit::InstallInFirstFreeSlot(const TModule* module)
{
    refusal_.clear();
    if (module && module->typeSlot == kSlotDrone)
        return AddDrones(module, 1);
    if (module && IsBodyItem(*module))
        return PutInBody(module);
    if (!module || module->typeSlot > kSlotRig || Simulating())
        return false;
    for (int n = 1; n <= kSlotsPerRow; ++n) {
        const TSlot& s = Slot(module->typeSlot, n);
        if (s.Enabled && !s.Module) {
            // Hardpoints all used: fitted all the same, and listed among the fit's problems.
            if (std::string why = RefusalForSlot(s, *module); !why.empty())
                return Refuse(std::move(why));
            SetModule(s, module);
            return true;
        }
    }
    return false;
}

std::string TFit::RefusalForSlot(const TSlot& target, const TModule& module) const
{
    if (module.typeSlot != kSlotRig || target.SlotType != kSlotRig || !activeShip_)
        return {};
    // A rig over the calibration is fitted all the same, and listed among the fit's problems.
    const TShip& ship = *activeShip_;
    if (!IsUnset(ship.rigSize) && !IsUnset(module.rigSize) && ship.rigSize != module.rigSize)
        return Format(kRigWrongSize, module.typeName, RigSizeName(module.rigSize), ship.typeName,
                      RigSizeName(ship.rigSize));
    return {};
}

bool TFit::Refuse(std::string why)
{
    refusal_ = std::move(why);
    return false;
}

double TFit::DroneBayUsed() const
{
    return DroneLoad(drones_).volume;
}

double TFit::BandwidthUsed() const
{
    return DroneLoad(drones_).bandwidth;
}

double TFit::HullWithSubsystems(double computed, double TShipValues::*hull, double TModule::*added) const
{
    // Inside a batch that changed the subsystems the computed ship is still the one before.
    if (!activeShip_ || IsUnset(activeShip_->*hull))
        return computed;
    const double own = activeShip_->*hull + SubsystemsAdd(body_, added);
    return IsUnset(computed) ? own : std::max(computed, own);
}

std::string TFit::DroneRefusal(const TDroneBay& bay) const
{
    // The bay holds what its volume holds; drones over the bandwidth or the pilot's control stay
    // launched as the player set them, and are listed among the fit's problems.
    const double volume = DroneLoad(bay).volume;
    const double bay_ = HullWithSubsystems(ShipValue(result_->ship, activeShip_, &TShipValues::droneCapacity),
                                           &TShipValues::droneCapacity, &TModule::droneCapacity);
    if (!IsUnset(bay_) && volume > bay_ + 1e-9)
        return Format(kDroneBayFull, activeShip_ ? activeShip_->typeName : std::string(), FormatFloat("0.##", bay_),
                      FormatFloat("0.##", volume));
    return {};
}

bool TFit::WithinLaunchLimits(const TDroneBay& bay) const
{
    const auto [volume, bandwidth, launched] = DroneLoad(bay);
    const double width = HullWithSubsystems(ShipValue(result_->ship, activeShip_, &TShipValues::droneBandwidth),
                                            &TShipValues::droneBandwidth, &TModule::droneBandwidth);
    return launched <= kMostDronesLaunched && (IsUnset(width) || bandwidth <= width + 1e-9);
}

bool TFit::TakesDrone(const TModule* drone) const
{
    return !Simulating() && activeShip_ && drone && drone->typeSlot == kSlotDrone;
}

bool TFit::AddDrones(const TModule* drone, int count)
{
    refusal_.clear();
    if (!TakesDrone(drone) || count <= 0)
        return false;
    TDroneBay bay = drones_;
    auto it = std::find_if(bay.begin(), bay.end(), [&](const TDroneStack& d) { return d.drone == drone; });
    if (it == bay.end())
        it = bay.insert(bay.end(), TDroneStack{drone, 0, 0});
    it->count = SaturatingAdd(it->count, count);
    if (std::string why = DroneRefusal(bay); !why.empty())
        return Refuse(std::move(why));
    // Launched as far as the five in space and the bandwidth allow.
    while (it->launched < it->count) {
        ++it->launched;
        if (!WithinLaunchLimits(bay)) {
            --it->launched;
            break;
        }
    }
    drones_ = std::move(bay);
    DronesChanged();
    return true;
}

bool TFit::SetDroneCount(size_t stack, int count)
{
    refusal_.clear();
    if (Simulating() || stack >= drones_.size())
        return false;
    if (count <= 0) {
        RemoveDrones(stack);
        return true;
    }
    TDroneBay bay = drones_;
    bay[stack].count = count;
    bay[stack].launched = std::min(bay[stack].launched, count);
    if (bay == drones_)
        return true;
    if (std::string why = DroneRefusal(bay); !why.empty())
        return Refuse(std::move(why));
    drones_ = std::move(bay);
    DronesChanged();
    return true;
}

bool TFit::SetDronesLaunched(size_t stack, int launched)
{
    refusal_.clear();
    if (Simulating() || stack >= drones_.size())
        return false;
    TDroneBay bay = drones_;
    bay[stack].launched = std::clamp(launched, 0, bay[stack].count);
    if (bay == drones_)
        return true;
    if (std::string why = DroneRefusal(bay); !why.empty())
        return Refuse(std::move(why));
    drones_ = std::move(bay);
    DronesChanged();
    return true;
}

void TFit::RemoveDrones(size_t stack)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
    if (stack >= drones_.size())
        return;
    drones_.erase(drones_.begin() + static_cast<std::ptrdiff_t>(stack));
    DronesChanged();
}

void TFit::DronesChanged()
{
    if (batchDepth_ > 0) {
        pendingRecalculation_ = true;
        Notify({.dronesChanged = true});
        return;
    }
    TFitChange change{.dronesChanged = true};
    if (activeShip_) {
        Compute();
        change.recalculated = true;
    }
    Notify(change);
}

int TFit::CountModules() const
{
    int n = 0;
    for (const auto& row : slots_)
        for (const TSlot& s : row)
            n += s.Module ? 1 : 0;
    return n;
}

void TFit::SetGameRules(const TDogmaData* gameRules)
{
    game_ = gameRules ? std::make_shared<TGameRules>(*gameRules, effects_) : nullptr;
    Recalculate();
}

void TFit::Recalculate()
{
    if (batchDepth_ > 0) {
        pendingRecalculation_ = true;
        return;
    }
    Compute();
    if (activeShip_)
        Notify({.recalculated = true});
}

std::string TFit::ShownName() const
{
    if (!name_.empty())
        return name_;
    return activeShip_ ? activeShip_->typeName + " fit" : std::string();
}

void TFit::SetName(std::string name)
{
    if (Simulating() || name == name_)
        return;
    name_ = std::move(name);
    Notify({.nameChanged = true});
}

TFitState TFit::State() const
{
    TFitState state;
    state.ship = activeShip_;
    state.name = name_;
    for (const auto& row : slots_)
        for (const TSlot& s : row)
            state.slots[static_cast<size_t>(s.Index())] = {s.Module, s.Charge, s.Active, s.OnlineOnly, s.Overloaded};
    state.drones = drones_;
    state.body = body_;
    state.leftOut = leftOut_;
    return state;
}

void TFit::Restore(const TFitState& state)
{
    if (Simulating())
        return; // the fit stands still while its simulation runs
    TBatch batch(*this);
    if (state.ship != activeShip_) {
        activeShip_ = state.ship;
        pending_.shipChanged = true;
    }
    if (drones_ != state.drones) {
        drones_ = activeShip_ ? state.drones : TDroneBay{};
        pending_.dronesChanged = true;
    }
    if (name_ != state.name) {
        name_ = state.name;
        pending_.nameChanged = true;
    }
    if (body_ != state.body || leftOut_ != state.leftOut) {
        body_ = activeShip_ ? state.body : TFitBody{};
        leftOut_ = activeShip_ ? state.leftOut : std::vector<TFitState::TSlotState>{};
        pending_.bodyChanged = true;
    }
    for (int t = 0; t < kSlotRows; ++t) {
        const int open = OpenSlots(t);
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            const TFitState::TSlotState& want = state.slots[static_cast<size_t>(s.Index())];
            s.Enabled = n <= open;
            const TModule* module = s.Enabled ? want.module : nullptr;
            if (module != s.Module)
                s.AutoRepeat = false; // the simulation's setting goes with its module
            s.Module = module;
            s.Charge = s.Enabled ? want.charge : nullptr;
            s.Active = s.Enabled && want.active;
            s.OnlineOnly = want.onlineOnly;
            s.Overloaded = want.overloaded;
        }
    }
    pending_.slotsChanged = true;
    pendingSlots_ = 2; // every slot
    pendingRecalculation_ = true;
}

} // namespace kh

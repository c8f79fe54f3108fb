#include "engine/game_rules.h"

#include "common/format.h"
#include "dogma/game_ids.h"

#include <algorithm>

namespace kh {

namespace {

constexpr std::string_view kRackNames[kSlotRows] = {"high", "medium", "low", "rig"};

TRack RackOfSlot(const TSlot& slot)
{
    switch (slot.SlotType) {
    case kSlotMedium:
        return TRack::Medium;
    case kSlotLow:
        return TRack::Low;
    case kSlotRig:
        return TRack::Rig;
    default:
        return TRack::High;
    }
}

// The attributes the views read, by the game's names, found once per table (and thread: a batch
// computes fits on several) rather than at every recalculation.
struct TNamedAttributes
{
    uint64_t generation = 0;
    uint16_t cpu = kNoAttribute, power = kNoAttribute, capacitorNeed = kNoAttribute, maxRange = kNoAttribute,
             maxVelocity = kNoAttribute, explosionDelay = kNoAttribute, speedFactor = kNoAttribute;
    std::vector<uint16_t> ship; // one per TShipValues::DoubleAttributes()
};

const TNamedAttributes& NamedAttributes(const TDogmaData& data)
{
    thread_local TNamedAttributes named;
    if (named.generation != data.Generation() || named.ship.empty()) {
        named.generation = data.Generation();
        named.cpu = data.AttributeByName("cpu");
        named.power = data.AttributeByName("power");
        named.capacitorNeed = data.AttributeByName("capacitorNeed");
        named.maxRange = data.AttributeByName("maxRange");
        named.maxVelocity = data.AttributeByName("maxVelocity");
        named.explosionDelay = data.AttributeByName("explosionDelay");
        named.speedFactor = data.AttributeByName("speedFactor");
        named.ship.clear();
        for (const auto& a : TShipValues::DoubleAttributes())
            named.ship.push_back(data.AttributeByName(a.name));
    }
    return named;
}

// The value of an attribute on an item when its type has the attribute, else unset.
double ValueIfAny(const TDogmaFit& fit, int32_t item, uint16_t attribute)
{
    if (item < 0 || attribute == kNoAttribute)
        return kUnset;
    const auto i = static_cast<uint32_t>(item);
    if (!fit.Data().HasAttribute(*fit.Items()[i].type, attribute))
        return kUnset;
    return fit.Value(i, attribute);
}

TSlotValues ValuesOf(const TDogmaFit& fit, int32_t module, int32_t charge)
{
    const TNamedAttributes& named = NamedAttributes(fit.Data());
    TSlotValues v;
    v.cpu = ValueIfAny(fit, module, named.cpu);
    v.power = ValueIfAny(fit, module, named.power);
    v.capacitorNeed = ValueIfAny(fit, module, named.capacitorNeed);
    v.maxRange = ValueIfAny(fit, module, named.maxRange);
    if (IsUnset(v.maxRange)) {
        // A missile's reach: its flight speed over its flight time.
        const double speed = ValueIfAny(fit, charge, named.maxVelocity);
        const double flight = ValueIfAny(fit, charge, named.explosionDelay);
        if (!IsUnset(speed) && !IsUnset(flight))
            v.maxRange = speed * flight / 1000;
    }
    v.speedFactor = ValueIfAny(fit, module, named.speedFactor);
    const double cycle = module >= 0 ? CycleTimeMs(fit, static_cast<uint32_t>(module)) : 0;
    v.cycleTime = cycle > 0 ? cycle : kUnset;
    return v;
}

} // namespace

const TGameFit::TGameSlot* TGameFit::SlotOf(const TSlot& slot) const
{
    const int i = slot.Index();
    if (i < 0 || i >= kSlotCount)
        return nullptr;
    const TGameSlot& g = slots[static_cast<size_t>(i)];
    if (g.input < 0 || g.module != slot.Module || g.charge != slot.Charge)
        return nullptr;
    return &g;
}

const TSlotValues* TGameFit::ValuesOf(const TSlot& slot) const
{
    const TGameSlot* g = SlotOf(slot);
    return g ? &g->values : nullptr;
}

TModuleState RequestedState(const TSlot& slot)
{
    if (!slot.Active)
        return TModuleState::Offline;
    return slot.OnlineOnly ? TModuleState::Online : TModuleState::Active;
}

TDogmaFitInput GameFitInput(const TShip& type, const TCharacter* character, const TFit::TSlots& slots,
                            const TDroneBay& drones, TRunningModules running, const TSlotMask& cycling)
{
    TDogmaFitInput input;
    input.shipTypeID = static_cast<uint32_t>(type.typeID);
    if (character) {
        const TSkillSet& skills = character->skills;
        input.skills.reserve(skills.Count());
        for (size_t i = 0; i < skills.Count(); ++i) {
            const TSkill* s = skills[i];
            if (s && s->base && s->base->typeID > 0 && s->Level() > 0)
                input.skills.emplace_back(static_cast<uint32_t>(s->base->typeID), s->Level());
        }
    }
    for (const auto& row : slots) {
        for (const TSlot& slot : row) {
            if (!slot.Module || slot.Module->typeID <= 0)
                continue;
            TDogmaFitInput::TModule m;
            m.typeID = static_cast<uint32_t>(slot.Module->typeID);
            m.chargeTypeID = slot.Charge && slot.Charge->typeID > 0 ? static_cast<uint32_t>(slot.Charge->typeID) : 0;
            m.state = RequestedState(slot);
            if (m.state == TModuleState::Active &&
                ((running == TRunningModules::Cycling && !cycling[static_cast<size_t>(slot.Index())]) ||
                 (running == TRunningModules::Repeating && !slot.AutoRepeat)))
                m.state = TModuleState::Online;
            m.rack = RackOfSlot(slot);
            m.slot = slot.Index();
            input.modules.push_back(m);
        }
    }
    for (const TDroneStack& d : drones)
        if (d.drone && d.drone->typeID > 0 && d.count > 0)
            input.drones.push_back({static_cast<uint32_t>(d.drone->typeID), d.count, d.launched});
    return input;
}

void ApplyGameRules(const TDogmaData& rules, TFittedShip& ship, const TShip& type, const TCharacter* character,
                    TFit::TSlots& slots, const TDroneBay& drones, TRunningModules running, const TSlotMask& cycling)
{
    if (!ComputedByGameRules(&rules, &type))
        return; // a ship the game's data does not know keeps the classic numbers
    TDogmaFitInput input = GameFitInput(type, character, slots, drones, running, cycling);
    // Modules the game's data does not know take no part.
    std::erase_if(input.modules, [&](const TDogmaFitInput::TModule& m) { return !rules.Type(m.typeID); });
    for (auto& m : input.modules)
        if (m.chargeTypeID && !rules.Type(m.chargeTypeID))
            m.chargeTypeID = 0;
    std::erase_if(input.drones, [&](const TDogmaFitInput::TDrone& d) { return !rules.Type(d.typeID); });
    SettleModuleStates(rules, input);
    auto game = std::make_shared<TGameFit>(rules, input);
    game->stats = ComputeStats(game->fit);
    // Drones beyond what the pilot controls or the ship's bandwidth carries stay in the bay, stack
    // by stack from the last.
    int launched = 0;
    double bandwidth = 0;
    const uint16_t bandwidthUsed = rules.Attribute(game::attr::kDroneBandwidthUsed);
    auto widthOf = [&](const TDogmaFitInput::TDrone& d) {
        const TDogmaType* t = rules.Type(d.typeID);
        return t && bandwidthUsed != kNoAttribute ? rules.BaseValue(*t, bandwidthUsed) : 0.0;
    };
    for (const auto& d : input.drones) {
        launched += d.active;
        bandwidth += d.active * widthOf(d);
    }
    game->dronesAsked = launched;
    const int most = game->stats.dronesInSpaceLimit;
    const double width = game->stats.bandwidth;
    if (launched > most || bandwidth > width + 1e-9) {
        for (auto d = input.drones.rbegin(); d != input.drones.rend(); ++d) {
            while (d->active > 0 && (launched > most || bandwidth > width + 1e-9)) {
                --d->active;
                --launched;
                bandwidth -= widthOf(*d);
            }
        }
        const int asked = game->dronesAsked;
        game = std::make_shared<TGameFit>(rules, input);
        game->stats = ComputeStats(game->fit);
        game->dronesAsked = asked;
    }
    const TDogmaFit& fit = game->fit;
    game->capacitor = RunCapacitor(game->stats.capacitor, game->stats.rechargeMs, CapacitorUsers(fit, game->stats));

    // The ship's attributes by their names in the game's data.
    const auto shipItem = static_cast<int32_t>(fit.ShipItem());
    const std::vector<uint16_t>& shipAttributes = NamedAttributes(rules).ship;
    for (size_t k = 0; k < TShipValues::DoubleAttributes().size(); ++k) {
        const auto& a = TShipValues::DoubleAttributes()[k];
        if (a.member == &TShipValues::powerUsed || a.member == &TShipValues::cpuUsed ||
            a.member == &TShipValues::shieldNow || a.member == &TShipValues::velocityNow ||
            a.member == &TShipValues::velocityFactor)
            continue;
        if (const double v = ValueIfAny(fit, shipItem, shipAttributes[k]); !IsUnset(v))
            ship.*a.member = v;
    }
    const TPenaltyList none;
    for (int k = 0; k < kResistanceKindCount; ++k)
        ship.penaltyLists[static_cast<size_t>(k)].AssignList(none);
    const TDogmaStats& st = game->stats;
    ship.powerUsed = st.powerUsed;
    ship.cpuUsed = st.cpuUsed;
    ship.powerOutput = st.powerOutput;
    ship.cpuOutput = st.cpuOutput;
    ship.maxVelocity = st.maxVelocity;
    // The fit starts with a full shield and at its top speed, as the classic calculation has it.
    ship.shieldNow = ship.shieldCapacity;
    ship.velocityNow = ship.maxVelocity;
    ship.maxLockedTargets = st.maxLockedTargets;
    ship.StaticModuleLog.clear();
    ship.DynamicModuleLog.clear();
    ship.ShipTypeLog.clear();
    ship.StaticShipLog.clear();
    ship.ChargeLog.clear();

    // Each input module belongs to the slot it names.
    std::array<int32_t, kSlotCount> inputOfSlot;
    inputOfSlot.fill(-1);
    for (size_t i = 0; i < input.modules.size(); ++i)
        if (const int at = input.modules[i].slot; at >= 0 && at < kSlotCount)
            inputOfSlot[static_cast<size_t>(at)] = static_cast<int32_t>(i);
    for (auto& row : slots) {
        for (TSlot& slot : row) {
            slot.ComputedModule = nullptr;
            slot.ComputedCharge = nullptr;
            const int32_t at = inputOfSlot[static_cast<size_t>(slot.Index())];
            if (!slot.Module || at < 0)
                continue;
            const auto i = static_cast<size_t>(at);
            TGameFit::TGameSlot& g = game->slots[static_cast<size_t>(slot.Index())];
            g.module = slot.Module;
            g.charge = slot.Charge;
            g.input = static_cast<int32_t>(i);
            g.state = input.modules[i].state;
            g.values = ValuesOf(fit, fit.ModuleItem(i), fit.ChargeItem(i));
            if (i < game->stats.modules.size()) {
                // A module not running (held online, or not cycling in the simulation) has its
                // cycle all the same, for when it starts.
                TModuleNumbers numbers = game->stats.modules[i];
                if (numbers.cycleMs <= 0 && !IsUnset(g.values.cycleTime))
                    numbers.cycleMs = g.values.cycleTime;
                g.capacitor = CapacitorUserOf(fit, i, numbers);
            }
            if (g.state >= TModuleState::Active) {
                slot.ComputedModule = slot.Module;
                slot.ComputedCharge = slot.Charge;
                slot.ComputedCycleTime = g.values.cycleTime;
                slot.ComputedCapacitorNeed = g.values.capacitorNeed;
            }
        }
    }
    for (size_t i = 0; i < game->slots.size(); ++i) {
        const TGameFit::TGameSlot& g = game->slots[i];
        if (g.input >= 0 && g.state >= TModuleState::Active && g.capacitor.cycleMs > 0 &&
            (g.capacitor.need != 0 || g.capacitor.boost > 0))
            game->capacitorCounted.push_back(static_cast<int>(i));
    }
    ship.gameFit = std::move(game);
}

std::vector<std::string> SlotCaptions(const TFit::TSlots& slots, const std::vector<int>& indices)
{
    std::vector<std::string> names;
    for (const int i : indices) {
        if (i < 0 || i >= kSlotCount)
            continue;
        const TSlot& s = slots[static_cast<size_t>(i / kSlotsPerRow)][static_cast<size_t>(i % kSlotsPerRow)];
        if (s.Module)
            names.push_back(Format("%s (%d)", s.Module->typeName, s.SlotNr));
    }
    return names;
}

TCapacitorRun GameCapacitor(const TDogmaData& rules, const TShip& type, const TCharacter* character,
                            const TFit::TSlots& slots, const TDroneBay& drones, TRunningModules running,
                            std::vector<int>* counted)
{
    if (counted)
        counted->clear();
    if (!ComputedByGameRules(&rules, &type))
        return {};
    // A scratch copy: the computation writes what it found into the slots it reads.
    TFit::TSlots scratch = slots;
    TFittedShip ship(0.0);
    ship.Assign(&type);
    ApplyGameRules(rules, ship, type, character, scratch, drones, running);
    if (!ship.gameFit)
        return {};
    if (counted)
        *counted = ship.gameFit->capacitorCounted;
    return ship.gameFit->capacitor;
}

TModuleState SettledState(const TFittedShip& ship, const TSlot& slot)
{
    if (!slot.Module)
        return TModuleState::Offline;
    if (ship.gameFit)
        if (const TGameFit::TGameSlot* g = ship.gameFit->SlotOf(slot))
            return g->state;
    return RequestedState(slot);
}

std::string HeldOnlineReason(const TFittedShip& ship, const TSlot& slot)
{
    if (!slot.Module || RequestedState(slot) < TModuleState::Active || SettledState(ship, slot) >= TModuleState::Active)
        return {};
    const TGameFit::TGameSlot* g = ship.gameFit ? ship.gameFit->SlotOf(slot) : nullptr;
    if (!g)
        return {};
    return std::string(HeldOnlineWhy(ship.gameFit->fit.Input().modules[static_cast<size_t>(g->input)].held));
}

bool ComputedByGameRules(const TDogmaData* rules, const TShip* type)
{
    return rules && type && type->typeID > 0 && rules->Type(static_cast<uint32_t>(type->typeID));
}

bool ActivatableByRules(const TDogmaData* rules, const TModule& module)
{
    const TDogmaType* t = rules && module.typeID > 0 ? rules->Type(static_cast<uint32_t>(module.typeID)) : nullptr;
    return !t || CanBeActivated(*rules, *t);
}

bool ChargeFitsModule(const TDogmaData* rules, const TModule& charge, const TModule& module)
{
    if (rules && charge.typeID > 0 && module.typeID > 0) {
        const TDogmaType* c = rules->Type(static_cast<uint32_t>(charge.typeID));
        const TDogmaType* m = rules->Type(static_cast<uint32_t>(module.typeID));
        if (c && m)
            return LoadsCharge(*rules, *m, *c);
    }
    return ChargeFits(charge, module);
}

std::vector<TEffectLogSection> GameEffectLogSections(const TGameFit& game)
{
    std::vector<TEffectLogSection> sections;
    const TDogmaFit& fit = game.fit;
    const auto& modifiers = fit.Modifiers();
    // Every attribute of the item that a modifier changed, each explained.
    auto explain = [&](int32_t item, std::string heading, int slot) {
        if (item < 0)
            return;
        const auto it = static_cast<uint32_t>(item);
        TEffectLogSection section{std::move(heading), {}};
        auto first = std::lower_bound(modifiers.begin(), modifiers.end(), it,
                                      [](const TAppliedModifier& m, uint32_t t) { return m.target < t; });
        uint16_t last = kNoAttribute;
        for (; first != modifiers.end() && first->target == it; ++first) {
            if (first->attribute == last)
                continue;
            last = first->attribute;
            // Attributes the item's type lacks are the game's bookkeeping (other hulls' bonuses a
            // skill multiplies, shadow copies): only what the item has and what changed.
            if (!fit.Data().HasAttribute(*fit.Items()[it].type, last) || fit.Value(it, last) == fit.BaseValue(it, last))
                continue;
            for (std::string& line : ExplainLines(fit, it, last))
                section.lines.push_back({std::move(line), slot});
        }
        if (!section.lines.empty())
            sections.push_back(std::move(section));
    };
    explain(static_cast<int32_t>(fit.ShipItem()), "ship: " + fit.Items()[fit.ShipItem()].type->name, -1);
    for (size_t s = 0; s < game.slots.size(); ++s) {
        const TGameFit::TGameSlot& g = game.slots[s];
        if (g.input < 0)
            continue;
        const auto i = static_cast<size_t>(g.input);
        const std::string where =
            std::string(kRackNames[s / kSlotsPerRow]) + " slot " + std::to_string(s % kSlotsPerRow + 1);
        const int32_t module = fit.ModuleItem(i);
        explain(module, where + ": " + fit.Items()[static_cast<size_t>(module)].type->name, static_cast<int>(s));
        if (const int32_t charge = fit.ChargeItem(i); charge >= 0)
            explain(charge, where + " charge: " + fit.Items()[static_cast<size_t>(charge)].type->name,
                    static_cast<int>(s));
    }
    // The launched drones, which skills, the hull and drone modules change.
    for (size_t i = 0; i < fit.Input().drones.size(); ++i)
        if (const int32_t drone = fit.DroneItem(i); drone >= 0 && fit.Input().drones[i].active > 0)
            explain(drone, "drone: " + fit.Items()[static_cast<size_t>(drone)].type->name, -1);
    return sections;
}

} // namespace kh

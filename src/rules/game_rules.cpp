/*
 * Computes a fit from the game's dogma data and turns the outcome into the numbers, problems,
 * property rows and effect page that the views show. Compute builds a dogma input, drops what the
 * data does not know, settles the module states, sends surplus drones back to the bay and then
 * fills a TGameResult. That result owns the dogma fit and maps slots to the modules of its input,
 * which is how the property rows and the effect page find their items later. Results of another
 * kind are told apart by a cast and get plainer answers.
 */
#include "rules/game_rules.h"

#include "common/format.h"
#include "common/numbers.h"
#include "dogma/attribute_display.h"
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"
#include "rules/cap_analysis.h"

#include <algorithm>
#include <cmath>

namespace kh {

namespace {

// Indexed by a slot's row number, so the names must stay in the order of the slot rows.
constexpr std::string_view kRackNames[kSlotRows] = {"high", "medium", "low", "rig"};

// The attributes the views read, by the game's names, found once per table (and thread: a batch
// computes fits on several) rather than at every recalculation.
struct TNamedAttributes
{
    // The data generation the indexes below were looked up in; they mean nothing in another one.
    uint64_t generation = 0;
    uint16_t cpu = kNoAttribute, power = kNoAttribute, capacitorNeed = kNoAttribute, maxRange = kNoAttribute,
             maxVelocity = kNoAttribute, explosionDelay = kNoAttribute, speedFactor = kNoAttribute;
    std::vector<uint16_t> ship; // one per TShipValues::DoubleAttributes()
};

// The reference is to one object per thread, which a later call with other data on the same thread
// refills in place. Use it at once rather than keeping it across such a call.
const TNamedAttributes& NamedAttributes(const TDogmaData& data)
{
    thread_local TNamedAttributes named;
    // The generation starts at 0, which alone could match data that was never looked up; the empty
    // ship list catches that first use.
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
        // Pushed even when the name is not found, so that position k here stays the position k of
        // DoubleAttributes(), by which ShipValues pairs the two lists.
        for (const auto& a : TShipValues::DoubleAttributes())
            named.ship.push_back(data.AttributeByName(a.name));
    }
    return named;
}

// The value of an attribute on an item when its type has the attribute, else unset.
double ValueIfAny(const TDogmaFit& fit, int32_t item, uint16_t attribute)
{
    // A slot without a module or charge has item -1, so callers can pass it on unchecked and get
    // an unset value.
    if (item < 0 || attribute == kNoAttribute)
        return kUnset;
    const auto i = static_cast<uint32_t>(item);
    if (!fit.Data().HasAttribute(*fit.Items()[i].type, attribute))
        return kUnset;
    return fit.Value(i, attribute);
}

// Collects a slot's figures from two items: the blast radius and velocity come from the charge,
// the others mainly from the module. With no charge (-1) the charge's figures stay unset.
TSlotValues ValuesOf(const TDogmaFit& fit, int32_t module, int32_t charge)
{
    const TNamedAttributes& named = NamedAttributes(fit.Data());
    TSlotValues v;
    v.cpu = ValueIfAny(fit, module, named.cpu);
    v.power = ValueIfAny(fit, module, named.power);
    v.capacitorNeed = ValueIfAny(fit, module, named.capacitorNeed);
    v.maxRange = ValueIfAny(fit, module, named.maxRange);
    // Only a module without a range of its own takes its charge's reach. The flight time is in
    // milliseconds, hence the division: 5000 m/s for 6000 ms gives 30,000 m.
    if (IsUnset(v.maxRange)) {
        // A missile's reach: its flight speed over its flight time.
        const double speed = ValueIfAny(fit, charge, named.maxVelocity);
        const double flight = ValueIfAny(fit, charge, named.explosionDelay);
        if (!IsUnset(speed) && !IsUnset(flight))
            v.maxRange = speed * flight / 1000;
    }
    v.speedFactor = ValueIfAny(fit, module, named.speedFactor);
    const TDogmaData& data = fit.Data();
    v.falloff = ValueIfAny(fit, module, data.Attribute(game::attr::kFalloff));
    v.trackingSpeed = ValueIfAny(fit, module, data.Attribute(game::attr::kTrackingSpeed));
    v.explosionRadius = ValueIfAny(fit, charge, data.Attribute(game::attr::kAoeCloudSize));
    v.explosionVelocity = ValueIfAny(fit, charge, data.Attribute(game::attr::kAoeVelocity));
    // CycleTimeMs takes an unsigned index, so -1 must not reach it. A cycle of 0 becomes unset,
    // which the caller has to test for before doing arithmetic with it.
    const double cycle = module >= 0 ? CycleTimeMs(fit, static_cast<uint32_t>(module)) : 0;
    v.cycleTime = cycle > 0 ? cycle : kUnset;
    return v;
}

// A fit the game's rules computed: the common result, and the dogma fit behind it for the property
// rows and the effect page.
struct TGameResult final : TFitResult
{
    TGameResult(const TRules& by, TDateTime now, std::unique_ptr<TDogmaFit> computed)
        : TFitResult(by, now), fit(std::move(computed))
    {
        // Zero would be a valid index, the input's first module, so empty slots need -1 from the
        // start.
        input.fill(-1);
    }
    // Owned by the result: pointers handed out by DamageDealersOf's neighbour DogmaFitOf last only
    // as long as the result does.
    std::unique_ptr<TDogmaFit> fit;
    // Whether the implants are the pilot's (the fit having none of its own).
    bool pilotImplants = false;
    // Each slot's module in the fit's input (-1: none).
    std::array<int32_t, kSlotCount> input{};
};

// Null for a result that is not a TGameResult, including the plain empty one Compute returns for a
// ship it cannot compute.
const TGameResult* GameResult(const TFitResult& result)
{
    return dynamic_cast<const TGameResult*>(&result);
}

// The numbers of the computed fit.
void Numbers(TGameResult& r, const TDogmaStats& st, const TCapacitorRun& capacitor)
{
    // Needs the slots and the slot-to-input map filled in beforehand: both loops over the slots
    // read them, and a slot still at -1 is passed over.
    TDerived& d = r.numbers;
    for (size_t s = 0; s < r.slots.size(); ++s) {
        const int32_t at = r.input[s];
        if (at < 0 || static_cast<size_t>(at) >= st.modules.size() || !r.slots[s].module)
            continue;
        const TModuleNumbers& n = st.modules[static_cast<size_t>(at)];
        // The volley comes in four parts, which are added up; a volley of 100, 0, 50 and 0 is
        // listed as 150.
        const double volley = n.volley[0] + n.volley[1] + n.volley[2] + n.volley[3];
        // Modules that deal no damage are not weapons and get no entry.
        if (n.dps <= 0 || volley <= 0)
            continue;
        TWeaponDamage weapon{static_cast<int>(s), r.slots[s].module->typeName, volley, n.dps};
        if (n.spool)
            weapon.spool = TSpoolFigures{n.spool->firstVolley[0] + n.spool->firstVolley[1] + n.spool->firstVolley[2] +
                                             n.spool->firstVolley[3],
                                         n.spool->firstDps,
                                         n.spool->cyclesToMost,
                                         n.spool->secondsToMost,
                                         n.spool->perCycle,
                                         n.spool->most};
        d.weapons.push_back(std::move(weapon));
    }
    // The totals come from the statistics, not from adding up the weapons listed above.
    d.volley = st.TotalVolley();
    d.dps = st.TotalDps();
    if (st.spools) {
        d.unspooledVolley = st.unspooledVolley;
        d.unspooledDps = st.unspooledDps;
    }
    d.signatureRadius = st.signatureRadius;
    d.warpSpeed = st.warpSpeed;
    d.mass = st.mass;
    d.sensorStrength = st.sensorStrength;
    d.sensorType = st.sensorType;
    d.shieldBoostPerSecond = st.shieldBoostPerSecond;
    d.armorRepairPerSecond = st.armorRepairPerSecond;
    d.hullRepairPerSecond = st.hullRepairPerSecond;
    d.passiveShieldPerSecond = st.passiveShieldPeak;
    d.droneVolley = st.droneVolley;
    d.droneDps = st.droneDps;
    d.alignTime = st.alignSeconds;
    // The capacitor's numbers are the run's (cycles in whole milliseconds), which the simulation's are too.
    d.capacitorDrain = capacitor.drainPerSecond;
    // Just one of the two is set. A run that settles at 40 percent of a capacity of 5000 gives a
    // stable level of 2000; otherwise the time until empty is given.
    if (capacitor.stable)
        d.capacitorStable = capacitor.stablePercent / 100 * st.capacitor;
    else
        d.secondsToEmpty = capacitor.lastsSeconds;
    d.capacitorRun = capacitor;
    for (size_t i = 0; i < r.slots.size(); ++i) {
        const TSlotResult& g = r.slots[i];
        // The modules that take part in the run: active or overloaded, with a cycle, and either a
        // need or a boost. A negative need counts too, since the test is for nonzero. Comparing
        // states with >= relies on the enumerators running from offline up to overloaded.
        if (r.input[i] >= 0 && g.state >= TModuleState::Active && g.capacitor.cycleMs > 0 &&
            (g.capacitor.need != 0 || g.capacitor.boost > 0))
            d.capacitorCounted.push_back(static_cast<int>(i));
    }
    // Resonance is the share of damage let through, so a resonance of 0.25 becomes a resistance of
    // 0.75.
    for (size_t layer = 0; layer < 3; ++layer) {
        r.hitPoints[layer] = st.hp[layer];
        for (size_t k = 0; k < 4; ++k)
            r.resistances[layer][k] = 1 - st.resonance[layer][k];
    }
}

// Takes the number of drones asked for separately, because by now the statistics describe a fit
// whose surplus drones are already back in the bay.
void Problems(TFitResult& r, const TDogmaStats& st, const TFitInput& in, int64_t dronesAsked)
{
    auto& problems = r.problems;
    // Measured on the fit's own stacks rather than the trimmed input, so an overloaded bandwidth
    // is still reported after the drones were sent back.
    const TDroneLoad load = in.drones ? DroneLoad(*in.drones) : TDroneLoad{};
    AddOverProblem(problems, TProblemKind::Cpu, st.cpuUsed, st.cpuOutput);
    AddOverProblem(problems, TProblemKind::Power, st.powerUsed, st.powerOutput);
    AddOverProblem(problems, TProblemKind::Calibration, st.calibrationUsed, st.calibration);
    // Using exactly what the ship has is no problem; only one more than that is.
    auto count = [&problems](TProblemKind kind, std::string_view what, int used, int has) {
        if (used > has)
            problems.push_back({kind, Format("%s: %d fitted, the ship has %d", what, used, has)});
    };
    count(TProblemKind::TurretHardpoints, "turrets", st.turretsFitted, st.turretHardpoints);
    count(TProblemKind::LauncherHardpoints, "launchers", st.launchersFitted, st.launcherHardpoints);
    AddOverProblem(problems, TProblemKind::DroneBay, load.volume, st.droneBay);
    AddOverProblem(problems, TProblemKind::Bandwidth, load.bandwidth, st.bandwidth);
    if (dronesAsked > st.dronesInSpaceLimit)
        problems.push_back({TProblemKind::DronesInSpace,
                            Format("drones in space: %s launched, the pilot controls %d (the others stay in the bay)",
                                   IntToText(dronesAsked), st.dronesInSpaceLimit)});
    r.calibration = TUse{st.calibrationUsed, st.calibration};
    // This is the use after trimming, so it can be within the limit while the problem list reports
    // the larger load that was asked for.
    r.bandwidth = TUse{st.bandwidthUsed, st.bandwidth};
    r.droneBay = TUse{st.droneBayUsed, st.droneBay};
    r.dronesInSpace = TUse{static_cast<double>(dronesAsked), static_cast<double>(st.dronesInSpaceLimit)};
}

// The ship's values from the computed fit.
void ShipValues(TFittedShip& ship, const TDogmaFit& fit, const TDogmaStats& st)
{
    const auto shipItem = static_cast<int32_t>(fit.ShipItem());
    // Parallel to DoubleAttributes(): entry k of one is the attribute behind entry k of the other.
    const std::vector<uint16_t>& shipAttributes = NamedAttributes(fit.Data()).ship;
    for (size_t k = 0; k < TShipValues::DoubleAttributes().size(); ++k) {
        const auto& a = TShipValues::DoubleAttributes()[k];
        // These are the state of the fit rather than attributes to read. All but velocityFactor
        // are set further down; that one is left to the caller.
        if (a.member == &TShipValues::powerUsed || a.member == &TShipValues::cpuUsed ||
            a.member == &TShipValues::shieldNow || a.member == &TShipValues::velocityNow ||
            a.member == &TShipValues::velocityFactor)
            continue;
        // An attribute the ship's type lacks leaves the member alone, so it keeps what Assign
        // copied from the ship type.
        if (const double v = ValueIfAny(fit, shipItem, shipAttributes[k]); !IsUnset(v))
            ship.*a.member = v;
    }
    ship.powerUsed = st.powerUsed;
    ship.cpuUsed = st.cpuUsed;
    // These replace what the loop may have read from the ship's attributes, so they have to come
    // after it.
    ship.powerOutput = st.powerOutput;
    ship.cpuOutput = st.cpuOutput;
    ship.maxVelocity = st.maxVelocity;
    // The fit starts with a full shield and at its top speed, as the classic calculation has it.
    ship.shieldNow = ship.shieldCapacity;
    // Depends on maxVelocity having been replaced just above; set earlier, it would hold the speed
    // from before.
    ship.velocityNow = ship.maxVelocity;
    ship.maxLockedTargets = st.maxLockedTargets;
}

} // namespace

// The fit stays the result's, so the pointer must not outlive it. Null when the result holds no
// dogma fit.
const TDogmaFit* DogmaFitOf(const TFitResult& result)
{
    const TGameResult* game = GameResult(result);
    return game ? game->fit.get() : nullptr;
}

std::optional<TDamageDealers> DamageDealersOf(const TFitResult& result)
{
    const TGameResult* game = GameResult(result);
    if (!game || !game->fit)
        return std::nullopt;
    // The statistics are not kept in the result, so each call computes them again from the fit.
    return DamageDealers(*game->fit, ComputeStats(*game->fit));
}

// A ship without a positive type ID, or one whose type is not in the data, is left to other rules.
bool TGameRules::Computes(const TShip* ship) const
{
    return ship && ship->typeID > 0 && data_.Type(static_cast<uint32_t>(ship->typeID));
}

// The game's rules may be absent (null); the classic ones then serve, as they do for a ship the
// game's data does not have.
const TRules& RulesFor(const TRules& classic, const TGameRules* game, const TShip* ship)
{
    return game && game->Computes(ship) ? static_cast<const TRules&>(*game) : classic;
}

// Builds the dogma fit up to twice: the drone limits are known only from a first computation, and
// if they are exceeded the fit is computed again with fewer drones in space.
std::shared_ptr<const TFitResult> TGameRules::Compute(const TFitInput& in, TDateTime now) const
{
    const TDogmaData& rules = data_;
    if (!Computes(in.ship) || !in.slots) {
        // A plain TFitResult, not a TGameResult, so functions that look for a dogma fit find none
        // and take their other path.
        auto empty = std::make_shared<TFitResult>(*this, now);
        empty->character = in.character;
        return empty;
    }
    TDogmaFitInput input = GameFitInput(in);
    // Modules the game's data does not know take no part.
    std::erase_if(input.modules, [&](const TDogmaFitInput::TModule& m) { return !rules.Type(m.typeID); });
    // Only the charge is dropped; the module stays and is computed as if unloaded.
    for (auto& m : input.modules)
        if (m.chargeTypeID && !rules.Type(m.chargeTypeID))
            m.chargeTypeID = 0;
    std::erase_if(input.drones, [&](const TDogmaFitInput::TDrone& d) { return !rules.Type(d.typeID); });
    // Must run before the fit is built, which takes the states as they are in the input. The
    // reason a module was held back is read from the fit's copy of the input further down.
    SettleModuleStates(rules, input);
    auto fit = std::make_unique<TDogmaFit>(rules, input);
    TDogmaStats stats = ComputeStats(*fit);
    // Drones beyond what the pilot controls or the ship's bandwidth carries stay in the bay, stack
    // by stack from the last.
    int64_t launched = 0;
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
    // Kept before the loop lowers the count, so that the problem list can say how many were asked
    // for.
    const int64_t dronesAsked = launched;
    const int most = stats.dronesInSpaceLimit;
    const double width = stats.bandwidth;
    // The small allowance on the bandwidth keeps rounding in the sum from sending home a drone
    // that just fits.
    if (launched > most || bandwidth > width + 1e-9) {
        for (auto d = input.drones.rbegin(); d != input.drones.rend(); ++d) {
            // As many of this stack as the pilot's control and the bandwidth need back in the bay.
            int64_t back = std::max<int64_t>(0, launched - most);
            if (const double w = widthOf(*d); w > 0 && bandwidth > width + 1e-9)
                back = std::max(back, static_cast<int64_t>(std::ceil((bandwidth - width - 1e-9) / w)));
            // A stack can return no more than it has out; what is still over is left for the stack
            // before it, through the running totals lowered below.
            back = std::min<int64_t>(back, d->active);
            d->active -= static_cast<int>(back);
            launched -= back;
            bandwidth -= static_cast<double>(back) * widthOf(*d);
        }
        // Drones count in the statistics, so the first fit and its figures no longer describe the
        // input.
        fit = std::make_unique<TDogmaFit>(rules, input);
        stats = ComputeStats(*fit);
    }
    // Has to come before the fit is moved into the result, since it still reads it through the
    // local pointer.
    const TCapacitorRun capacitor = RunCapacitor(stats.capacitor, stats.rechargeMs, CapacitorUsers(*fit, stats));

    auto r = std::make_shared<TGameResult>(*this, now, std::move(fit));
    r->pilotImplants = PilotImplants(in);
    // The input's drones are the bay's stacks in order, less those it left out.
    if (in.drones) {
        // Walks both lists together and steps through the input only on a match. If the bay holds
        // an unknown stack of two and then a known stack of five, the input has just the five: the
        // first gets 0 flying, the second its own number. The result thus has one entry per bay
        // stack.
        size_t next = 0;
        for (const TDroneStack& d : *in.drones) {
            const bool taken = next < input.drones.size() && d.drone &&
                               input.drones[next].typeID == static_cast<uint32_t>(d.drone->typeID) &&
                               input.drones[next].count == d.count;
            r->dronesFlying.push_back(taken ? input.drones[next++].active : 0);
        }
    }
    const TDogmaFit& f = *r->fit;
    r->character = in.character;
    TFittedShip& ship = r->ship;
    ship.character = in.character;
    ship.effects = effects_;
    // Comes before ShipValues, which overwrites only the attributes the type has and relies on the
    // rest being the ship type's. Assign does not touch the character, the effects or the curve
    // choice.
    ship.Assign(in.ship);
    ship.gameCurve = true;
    // Assign keeps the velocity factor and ShipValues skips it, so neither would set it for a fit
    // computed with only part of its modules running.
    if (in.running != TRunningModules::SwitchedOn)
        ship.velocityFactor = 1.0;
    ShipValues(ship, f, stats);
    ship.turretHardpoints = stats.turretHardpoints;
    ship.launcherHardpoints = stats.launcherHardpoints;

    // Each input module belongs to the slot it names.
    const auto& modules = f.Input().modules;
    // Turns the input's slot numbers round into a lookup from slot to input module. Slots whose
    // module was dropped as unknown keep -1, which the second pass over the slots uses to find
    // them.
    for (size_t i = 0; i < modules.size(); ++i)
        if (const int at = modules[i].slot; at >= 0 && at < kSlotCount)
            r->input[static_cast<size_t>(at)] = static_cast<int32_t>(i);
    for (const auto& row : *in.slots) {
        for (const TSlot& slot : row) {
            const int32_t at = r->input[static_cast<size_t>(slot.Index())];
            if (!slot.Module || at < 0)
                continue;
            const auto i = static_cast<size_t>(at);
            TSlotResult& g = r->slots[static_cast<size_t>(slot.Index())];
            g.module = slot.Module;
            g.charge = slot.Charge;
            g.state = modules[i].state;
            // Compares with the slot's own switches, not with the state that went into the input,
            // so the question is asked for every module switched on that ended up below active.
            if (RequestedState(slot) >= TModuleState::Active && g.state < TModuleState::Active)
                g.heldOnline = std::string(HeldOnlineWhy(modules[i].held));
            // A caller that wants only the numbers is spared these lookups; the slot's values then
            // stay unset, which the cycle below allows for.
            if (!in.numbersOnly)
                g.values = ValuesOf(f, f.ModuleItem(i), f.ChargeItem(i));
            if (i < stats.modules.size()) {
                // A module not running (held online, or not cycling in the simulation) has its
                // cycle all the same, for when it starts.
                TModuleNumbers numbers = stats.modules[i];
                // Works on a copy, so the statistics passed to Numbers keep the cycle as computed.
                if (numbers.cycleMs <= 0) {
                    const int32_t module = f.ModuleItem(i);
                    // Reuses the cycle ValuesOf has just found, or computes it when that step was
                    // skipped. The first may be unset and the second 0, so both are ruled out
                    // before use.
                    const double cycle = !in.numbersOnly ? g.values.cycleTime
                                         : module >= 0   ? CycleTimeMs(f, static_cast<uint32_t>(module))
                                                         : 0;
                    if (!IsUnset(cycle) && cycle > 0)
                        numbers.cycleMs = cycle;
                }
                g.capacitor = CapacitorUserOf(f, i, numbers);
            }
        }
    }
    // A module the game's data does not know takes no part; its slot says what it holds.
    for (const auto& row : *in.slots)
        for (const TSlot& slot : row)
            if (slot.Module && r->input[static_cast<size_t>(slot.Index())] < 0) {
                TSlotResult& g = r->slots[static_cast<size_t>(slot.Index())];
                g.module = slot.Module;
                g.charge = slot.Charge;
                // Nothing settled this state, so it is simply what the slot's switches ask for.
                g.state = RequestedState(slot);
            }
    // The order matters: Numbers reads the slots' modules, states and capacitor use filled in
    // above, and FinishResult gets the result with its numbers and problems in place.
    Numbers(*r, stats, capacitor);
    Problems(*r, stats, in, dronesAsked);
    FinishResult(*r);
    return r;
}

// Computes the whole fit again with only the repeating modules running; the result passed in is
// not consulted. The creation time does not matter here, so 0 is given.
TRepeatingCapacitor TGameRules::RepeatingCapacitor(const TFitInput& in, const TFitResult&,
                                                   const std::vector<int>& switchedOff) const
{
    // The capacitor run of the modules set to repeat, the one the fit's own verdict is (with every
    // module running, the same).
    TFitInput repeating = in;
    repeating.running = TRunningModules::Repeating;
    const auto r = Compute(repeating, 0.0);
    TRepeatingCapacitor c;
    // A fit these rules cannot compute comes back without a run. The empty one standing in for it
    // keeps the reads below valid.
    c.run = r->numbers.capacitorRun.value_or(TCapacitorRun{});
    c.counted = r->numbers.capacitorCounted;
    c.drain = c.run->drainPerSecond;
    c.verdict = CapacitorRunVerdict(*c.run, !c.counted.empty());
    c.explanation = CapacitorRunExplanation(*c.run, SlotCaptions(*r, c.counted), SlotCaptions(*r, switchedOff));
    return c;
}

// Words the run already stored in the result, without computing again; no switched-off modules are
// named.
TCapacitorTexts TGameRules::CapacitorTexts(const TFitResult& r) const
{
    const TCapacitorRun run = r.numbers.capacitorRun.value_or(TCapacitorRun{});
    const std::vector<int>& counted = r.numbers.capacitorCounted;
    return {CapacitorRunVerdict(run, !counted.empty()), CapacitorRunExplanation(run, SlotCaptions(r, counted), {})};
}

// Tries three sources in turn: the item as computed in the fit, the item's type in the game's
// data, and last the classic rows. The first that applies gives all the rows.
std::vector<TPropertyRow> TGameRules::PropertyRows(const TFitResult& result, const TModule* item,
                                                   const TSlot* slot) const
{
    std::vector<TPropertyRow> rows;
    if (!item)
        return rows;
    const TGameResult* game = GameResult(result);
    if (game && slot) {
        // A fitted module or its charge: every attribute its type has, as computed, "*" where a
        // modifier changed it.
        const TDogmaFit& fit = *game->fit;
        const auto s = static_cast<size_t>(slot->Index());
        const TSlotResult& g = game->slots[s];
        const int32_t input = game->input[s];
        // The item must be the one the result was computed with and still the one in the slot. If
        // the slot has been changed since, the computed values belong to something else, and -1
        // leads on to the type's own values.
        const int32_t at = input < 0                                  ? -1
                           : item == g.module && item == slot->Module ? fit.ModuleItem(static_cast<size_t>(input))
                           : item == g.charge && item == slot->Charge ? fit.ChargeItem(static_cast<size_t>(input))
                                                                      : -1;
        if (at >= 0) {
            // What players see of it, by the game's names in its units, "*" where a modifier
            // changed the value.
            const auto i = static_cast<uint32_t>(at);
            const TDogmaType& type = *fit.Items()[i].type;
            // A weapon that spools up: how far and how fast, and its damage at the first cycle and
            // at full spool.
            for (const TWeaponDamage& w : result.numbers.weapons)
                if (w.slot == slot->Index() && w.spool && item == slot->Module) {
                    // The spool figures are fractions: 0.05 per cycle is shown as +5 %.
                    rows.push_back({"Spool-up", Format("+%s %% a cycle, to +%s %% in %d cycles (%s s)",
                                                       FormatFloat("0.##", w.spool->perCycle * 100),
                                                       FormatFloat("0.##", w.spool->most * 100), w.spool->cyclesToFull,
                                                       FormatFloat("0.0", w.spool->secondsToFull))});
                    rows.push_back(
                        {"DPS at first / spooled up",
                         Format("%s / %s", FormatFloat("0.0", w.spool->firstDps), FormatFloat("0.0", w.dps))});
                }
            for (const TShownAttribute& a :
                 ShownAttributes(data_, type, [&](uint16_t attribute) { return fit.Value(i, attribute); }))
                rows.push_back({a.name + (a.raw != data_.BaseValue(type, a.attribute) ? " *" : ""), a.value});
            return rows;
        }
    }
    // An item the fit does not hold there: its own values as the game shows them.
    if (const TDogmaType* type = item->typeID > 0 ? data_.Type(static_cast<uint32_t>(item->typeID)) : nullptr) {
        for (const TShownAttribute& a : ShownAttributes(data_, *type))
            rows.push_back({a.name, a.value});
        return rows;
    }
    // Reached for an item the game's data does not have.
    return ClassicPropertyRows(item, result.character, slot, result.ship);
}

bool TGameRules::LoadsCharge(const TModule& charge, const TModule& module) const
{
    return ChargeFitsModule(&data_, charge, module);
}

bool TGameRules::OffersOnline(const TModule& module) const
{
    return ActivatableByRules(&data_, module);
}

// Unlike activation, which is granted to a module the data does not know, overloading needs a
// known type.
bool TGameRules::OffersOverload(const TModule& module) const
{
    const TDogmaType* t = module.typeID > 0 ? data_.Type(static_cast<uint32_t>(module.typeID)) : nullptr;
    return t && CanBeOverloaded(data_, *t);
}

// Without data, or for a module the data does not have, the answer is yes: nothing there says
// otherwise.
bool ActivatableByRules(const TDogmaData* rules, const TModule& module)
{
    const TDogmaType* t = rules && module.typeID > 0 ? rules->Type(static_cast<uint32_t>(module.typeID)) : nullptr;
    return !t || CanBeActivated(*rules, *t);
}

// The game's data decides only if it knows both the charge and the module; with either missing,
// the classic check does.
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

// Builds the page in a fixed order: the ship, the slots with their charges, the implants, the
// launched drones and, when nobody flies the ship, the notes on that.
std::vector<TEffectLogSection> TGameRules::EffectPage(const TFitResult& result, int characterListEntries) const
{
    std::vector<TEffectLogSection> sections;
    const TGameResult* game = GameResult(result);
    // Without a dogma fit there are no modifiers to explain, so at most the notes about the
    // missing character appear.
    if (!game) {
        if (!result.character)
            AddNoCharacterNotes(sections, characterListEntries);
        return sections;
    }
    const TDogmaFit& fit = *game->fit;
    const auto& modifiers = fit.Modifiers();
    // Every attribute of the item that a modifier changed, each explained.
    auto explain = [&](int32_t item, std::string heading, int slot) {
        if (item < 0)
            return;
        const auto it = static_cast<uint32_t>(item);
        TEffectLogSection section{std::move(heading), {}, {}};
        // The binary search needs the modifiers sorted by target item; the loop then stops at the
        // first one of another item.
        auto first = std::lower_bound(modifiers.begin(), modifiers.end(), it,
                                      [](const TAppliedModifier& m, uint32_t t) { return m.target < t; });
        uint16_t last = kNoAttribute;
        for (; first != modifiers.end() && first->target == it; ++first) {
            // Several modifiers may act on one attribute, but it is explained once. Comparing only
            // with the previous one works because modifiers of the same attribute stand together.
            if (first->attribute == last)
                continue;
            last = first->attribute;
            // Attributes the item's type lacks are the game's bookkeeping (other hulls' bonuses a
            // skill multiplies, shadow copies): only what the item has and what changed.
            if (!fit.Data().HasAttribute(*fit.Items()[it].type, last) || fit.Value(it, last) == fit.BaseValue(it, last))
                continue;
            std::vector<std::string> lines = ExplainLines(fit, it, last);
            std::vector<TExplainRow> rows = ExplainRows(fit, it, last);
            // Each row also carries the plain line of the same index, or an empty text when there
            // are fewer lines. The lines are copied here, because the loop below moves them away.
            for (size_t n = 0; n < rows.size(); ++n)
                section.rows.push_back({std::move(rows[n].caption), std::move(rows[n].value), std::move(rows[n].detail),
                                        rows[n].level, n < lines.size() ? lines[n] : std::string()});
            for (std::string& line : lines)
                section.lines.push_back({std::move(line), slot});
        }
        // An item on which no modifier changed anything gets no heading either.
        if (!section.lines.empty())
            sections.push_back(std::move(section));
    };
    // The ship, implants and drones belong to no slot, which -1 stands for.
    explain(static_cast<int32_t>(fit.ShipItem()), "ship: " + fit.Items()[fit.ShipItem()].type->name, -1);
    for (size_t s = 0; s < game->slots.size(); ++s) {
        if (game->input[s] < 0)
            continue;
        const auto i = static_cast<size_t>(game->input[s]);
        // The index gives the rack by division and the place by remainder, counted from 1: with
        // eight slots a row, index 9 would read "medium slot 2".
        const std::string where =
            std::string(kRackNames[s / kSlotsPerRow]) + " slot " + std::to_string(s % kSlotsPerRow + 1);
        const int32_t module = fit.ModuleItem(i);
        explain(module, where + ": " + fit.Items()[static_cast<size_t>(module)].type->name, static_cast<int>(s));
        // Checked here because the heading already looks the charge up by this index, before
        // explain could turn -1 away.
        if (const int32_t charge = fit.ChargeItem(i); charge >= 0)
            explain(charge, where + " charge: " + fit.Items()[static_cast<size_t>(charge)].type->name,
                    static_cast<int>(s));
    }
    // Where the implants come from: the fit's own, or the pilot's when the fit has none.
    if (!fit.Input().implants.empty()) {
        // The pilot is named only when the implants are the pilot's and the result has a character
        // to name.
        TEffectLogSection implants{game->pilotImplants && result.character
                                       ? "implants: the pilot's (" + result.character->name + ")"
                                       : std::string("implants: the fit's"),
                                   {},
                                   {}};
        for (uint32_t id : fit.Input().implants)
            if (const TDogmaType* t = fit.Data().Type(id))
                implants.lines.push_back({t->name, -1});
        sections.push_back(std::move(implants));
    }
    // The launched drones, which skills, the hull and drone modules change.
    for (size_t i = 0; i < fit.Input().drones.size(); ++i)
        if (const int32_t drone = fit.DroneItem(i); drone >= 0 && fit.Input().drones[i].active > 0)
            explain(drone, "drone: " + fit.Items()[static_cast<size_t>(drone)].type->name, -1);
    if (!result.character)
        AddNoCharacterNotes(sections, characterListEntries);
    return sections;
}

} // namespace kh

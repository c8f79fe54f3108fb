// The classic rules behind the rules interface: the classic calculation of the ship, the numbers
// players compare, the capacitor's analysis and the fitting problems.

#include "rules/classic_rules.h"

#include "common/format.h"
#include "common/numbers.h"
#include "rules/cap_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kh {

namespace {

// Slices of the capacitor the time to empty is added up over.
constexpr size_t kCapacitorSlices = 400;
static_assert(kCapacitorSlices % 4 == 0);

// Seconds from full to empty at a drain the capacitor cannot hold: the time to lose each slice of
// it at the drain less the recharge at that level, added up. The recharge is the slope of the
// classic curve C(t) = c (1 - 1 / cosh(5t / tau)) at the level x = C / c: 5c / tau (1 - x) sqrt(x (2 - x)).
double SecondsToEmpty(const TFittedShip& s, double drain)
{
    if (!(drain > 0) || IsUnset(s.capacitorCapacity) || s.capacitorCapacity <= 0 || IsUnset(s.rechargeRate) ||
        s.rechargeRate <= 0)
        return 0;
    const double c = s.capacitorCapacity;
    const double tau = s.rechargeRate / 1000; // seconds
    // The curve's shape (1 - x) sqrt(x (2 - x)) at the middle of each slice, worked out once.
    static const auto shape = [] {
        std::array<double, kCapacitorSlices> v{};
        for (size_t i = 0; i < v.size(); ++i) {
            const double x = (static_cast<double>(i) + 0.5) / kCapacitorSlices;
            v[i] = (1 - x) * std::sqrt(x * (2 - x));
        }
        return v;
    }();
    const double peak = 5 * c / tau;
    // Four sums side by side, so that the divisions overlap.
    double sums[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < shape.size(); i += 4) {
        for (size_t k = 0; k < 4; ++k) {
            const double net = drain - peak * shape[i + k];
            sums[k] += net > 0 ? 1 / net : 0;
        }
    }
    return (sums[0] + sums[1] + sums[2] + sums[3]) * (c / kCapacitorSlices);
}

// A cycling module's effect on the ship of the moment in the capacitor simulation: a propulsion
// module's speed factor and an active hardener's resistances.
void ApplyCyclingModule(const TSlot& slot, TFittedShip& s)
{
    const TModule* m = slot.Module;
    if (!m || IsUnset(m->duration))
        return;
    if (!IsUnset(m->speedFactor) && !IsUnset(m->speedBoostFactor) && !IsUnset(s.mass) && s.mass > 0) {
        const double b = m->speedBoostFactor;
        const double speed = SpeedFactor(slot, s);
        if (!IsUnset(speed))
            s.velocityFactor = b / (b / 3 + s.mass) * speed / 100 + 1;
    }
    AddModuleResistances(*m, s, &slot);
}

// The numbers players compare: damage of the switched-on weapons, the drain of the switched-on
// modules and where it leaves the capacitor, align time.
void Numbers(TFitResult& r, const TFitInput& in, const TEffects* effects)
{
    TDerived& d = r.numbers;
    const TFittedShip& s = r.ship;
    struct TKnownVolley
    {
        const TModule* module;
        const TModule* charge;
        double volley;
    };
    std::vector<TKnownVolley> volleys;
    volleys.reserve(kSlotCount);
    for (const auto& row : *in.slots) {
        for (const TSlot& slot : row) {
            if (!slot.Module || !slot.Active)
                continue;
            const TSlotValues& v = r.Slot(slot).values;
            const double cycle = v.cycleTime;
            const double need = v.capacitorNeed;
            if (!IsUnset(need) && need > 0 && !IsUnset(cycle) && cycle > 0)
                d.capacitorDrain += need / (cycle / 1000);
            // Racks of the same gun with the same charge are the rule: each pair is worked out once.
            double volley = 0;
            const auto seen = std::find_if(volleys.begin(), volleys.end(), [&slot](const TKnownVolley& k) {
                return k.module == slot.Module && k.charge == slot.Charge;
            });
            if (seen != volleys.end()) {
                volley = seen->volley;
            } else {
                volley = Volley(slot, s, effects, in.character);
                volleys.push_back({slot.Module, slot.Charge, volley});
            }
            if (volley <= 0)
                continue;
            const double dps = !IsUnset(cycle) && cycle > 0 ? volley / (cycle / 1000) : 0;
            d.weapons.push_back({slot.Index(), slot.Module->typeName, volley, dps});
            d.volley += volley;
            d.dps += dps;
        }
    }
    d.alignTime = AlignTime(s);
    d.capacitorStable = StableLevel(s, d.capacitorDrain);
    if (!d.capacitorStable)
        d.secondsToEmpty = SecondsToEmpty(s, d.capacitorDrain);
}

void Tank(TFitResult& r)
{
    const TFittedShip& s = r.ship;
    static constexpr TResistanceKind kKinds[2][4] = {{rkShieldEm, rkShieldThermal, rkShieldKinetic, rkShieldExplosive},
                                                     {rkArmorEm, rkArmorThermal, rkArmorKinetic, rkArmorExplosive}};
    for (size_t layer = 0; layer < 2; ++layer)
        for (size_t k = 0; k < 4; ++k)
            r.resistances[layer][k] =
                IsUnset(s.BaseResonance(kKinds[layer][k])) ? 0.0 : s.ResonanceNow(kKinds[layer][k]);
    // The program keeps no hull resistances.
    r.resistances[2] = {0, 0, 0, 0};
    r.hitPoints = {s.shieldCapacity, s.armorHP, s.hp};
}

void Problems(TFitResult& r, const TFitInput& in)
{
    const TFittedShip& s = r.ship;
    auto& problems = r.problems;
    const TDroneLoad load = in.drones ? DroneLoad(*in.drones) : TDroneLoad{};
    AddOverProblem(problems, TProblemKind::Cpu, s.cpuUsed, s.cpuOutput);
    AddOverProblem(problems, TProblemKind::Power, s.powerUsed, s.powerOutput);
    if (!IsUnset(s.turretSlotsLeft) && s.turretSlotsLeft < 0)
        problems.push_back(
            {TProblemKind::TurretHardpoints,
             Format("turrets: %d more fitted than the ship has hardpoints", static_cast<int>(-s.turretSlotsLeft))});
    if (!IsUnset(s.launcherSlotsLeft) && s.launcherSlotsLeft < 0)
        problems.push_back(
            {TProblemKind::LauncherHardpoints,
             Format("launchers: %d more fitted than the ship has hardpoints", static_cast<int>(-s.launcherSlotsLeft))});
    AddOverProblem(problems, TProblemKind::DroneBay, load.volume, s.droneCapacity);
    AddOverProblem(problems, TProblemKind::Bandwidth, load.bandwidth, s.droneBandwidth);
}

} // namespace

std::shared_ptr<const TFitResult> TClassicRules::Compute(const TFitInput& in, TDateTime now) const
{
    auto r = std::make_shared<TFitResult>(*this, now);
    r->character = in.character;
    TFittedShip& ship = r->ship;
    ship.character = in.character;
    ship.effects = effects_;
    if (!in.ship || !in.slots)
        return r;
    ship.Assign(in.ship);
    const bool simulated = in.running != TRunningModules::SwitchedOn;
    if (simulated)
        ship.velocityFactor = 1.0;
    for (const auto& row : *in.slots) {
        for (const TSlot& slot : row) {
            if (slot.Module && slot.Active) {
                ApplyModule(slot, ship);
                LogModuleValues(slot, ship);
            }
        }
    }
    ApplyStaticShipEffects(effects_, in.character, ship);
    ApplyShipTypeEffects(effects_, in.character, ship);
    for (const auto& row : *in.slots) {
        for (const TSlot& slot : row) {
            if (!slot.Module)
                continue;
            TSlotResult& out = r->slots[static_cast<size_t>(slot.Index())];
            out.module = slot.Module;
            out.charge = slot.Charge;
            out.state = RequestedState(slot);
            out.values = SlotValues(slot, ship);
            if (!IsUnset(out.values.cycleTime))
                out.capacitor.cycleMs = out.values.cycleTime;
            if (!IsUnset(out.values.capacitorNeed))
                out.capacitor.need = out.values.capacitorNeed;
        }
    }
    // In the capacitor simulation the modules whose cycles run add what they do while they run.
    if (simulated)
        for (const auto& row : *in.slots)
            for (const TSlot& slot : row)
                if (slot.Module && slot.Active && in.cycling[static_cast<size_t>(slot.Index())])
                    ApplyCyclingModule(slot, ship);
    Numbers(*r, in, effects_);
    Tank(*r);
    Problems(*r, in);
    FinishResult(*r);
    return r;
}

TRepeatingCapacitor TClassicRules::RepeatingCapacitor(const TFitInput& in, const TFitResult& moment,
                                                      const std::vector<int>&) const
{
    // The drain of the modules repeating whose cycle runs, on the ship of the moment.
    TRepeatingCapacitor c;
    if (!in.slots)
        return c;
    for (const auto& row : *in.slots) {
        for (const TSlot& slot : row) {
            if (!slot.Module || !slot.AutoRepeat || !in.cycling[static_cast<size_t>(slot.Index())])
                continue;
            const TSlotValues& v = moment.Slot(slot).values;
            if (!IsUnset(v.capacitorNeed) && !IsUnset(v.cycleTime) && v.cycleTime > 0)
                c.drain += v.capacitorNeed / v.cycleTime * 1000;
        }
    }
    c.verdict = CapacitorVerdict(moment.ship, c.drain);
    c.explanation = CapacitorExplanation(moment.ship, c.drain);
    return c;
}

TCapacitorTexts TClassicRules::CapacitorTexts(const TFitResult& r) const
{
    return {CapacitorVerdict(r.ship, r.numbers.capacitorDrain), CapacitorExplanation(r.ship, r.numbers.capacitorDrain)};
}

std::vector<TPropertyRow> TClassicRules::PropertyRows(const TFitResult& result, const TModule* item,
                                                      const TSlot* slot) const
{
    return ClassicPropertyRows(item, result.character, slot, result.ship);
}

std::vector<TEffectLogSection> TClassicRules::EffectPage(const TFitResult& result, int characterListEntries) const
{
    return ClassicEffectLogSections(result.ship, result.character, characterListEntries);
}

} // namespace kh

/*
 * Turns a computed ship into the figures a fit is compared by, and lists what the fit puts over a
 * limit. ComputeDerived has two sources: when the displayed ship carries a gameFit it reads the
 * finished numbers out of it, otherwise it walks the slots adding up drain and damage and then
 * works out hit points, align time and capacitor from the ship's own fields. FitProblems chooses
 * its source the same way. Both give an empty result when the fit has no active ship. DerivedTexts
 * then formats a TDerived for display, using the ship's capacity to turn the stable level into a
 * percentage.
 */
#include "engine/derived.h"

#include "common/format.h"
#include "common/numbers.h"
#include "engine/calc.h"
#include "engine/cap_analysis.h"
#include "engine/game_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kh {

namespace {

// Slices of the capacitor the time to empty is added up over.
constexpr size_t kCapacitorSlices = 400;
// ComputeDerived sums the slices four at a time and reads shape[i + 3], so a count that is not a
// multiple of four would run past the end of the table.
static_assert(kCapacitorSlices % 4 == 0);

} // namespace

// Works in three steps: the charge's (or weapon's) four damage types are summed, the weapon's
// multiplier is applied, then the bonuses. A charge doing 10 and 20 in a gun with multiplier 3
// enters the bonus step at 90. An empty slot, or a source without damage, gives 0.
double Volley(const TSlot& slot, const TFittedShip& ship, const TEffects* effects, const TCharacter* character)
{
    const TModule* m = slot.Module;
    if (!m)
        return 0;
    // A turret or launcher deals its charge's damage; a few weapons carry their own.
    const TModule* source = slot.Charge ? slot.Charge : m;
    double damage = 0;
    // A damage type the data does not give holds the unset marker, which must not get into the
    // sum.
    for (double d : {source->emDamage, source->thermalDamage, source->kineticDamage, source->explosiveDamage})
        if (!IsUnset(d))
            damage += d;
    if (damage <= 0)
        return 0;
    if (!IsUnset(m->damageMultiplier))
        damage *= m->damageMultiplier;
    // The weapon's bonuses (its skills, the hull's), then the charge's (missile skills name the
    // missiles, not the launchers).
    damage = ModuleValue(effects, &ship, character, &slot, damage, acDamage, m);
    // The second pass takes the result of the first, so the two sets of bonuses compound. It asks
    // about the charge and is given no ship.
    if (slot.Charge)
        damage = ModuleValue(effects, nullptr, character, &slot, damage, acDamage, slot.Charge);
    return damage;
}

// The weights need no particular scale, as they are divided by their own total. With 1000 hit
// points, even weights and resistances of 0.5, 0, 0 and 0, total is 4 and through is 3.5, giving
// 1000 x 4 / 3.5, about 1143.
double EffectiveHitPoints(double hitPoints, const double resistances[4], const TDamageProfile& profile)
{
    const double weights[4] = {profile.em, profile.thermal, profile.kinetic, profile.explosive};
    double total = 0;
    double through = 0;
    for (int i = 0; i < 4; ++i) {
        // Negative weights count as none and resistances are held to 0..1, so no type can add
        // negative damage or more than its full share.
        const double w = std::max(0.0, weights[i]);
        total += w;
        through += w * (1 - std::clamp(resistances[i], 0.0, 1.0));
    }
    if (IsUnset(hitPoints) || hitPoints <= 0 || total <= 0)
        return 0;
    // When nothing gets through, as with a profile of one type the layer resists fully, the
    // division would be by zero; a huge finite number stands in for infinity.
    return through <= 0 ? hitPoints * 1e9 : hitPoints * total / through;
}

// An agility of 3 and a mass of 1,200,000 give 1.386 x 3 x 1.2, about 4.99 seconds. The 0 returned
// for unknown or non-positive values is what DerivedTexts shows as an empty text.
double AlignTime(const TFittedShip& ship)
{
    if (IsUnset(ship.agility) || IsUnset(ship.mass) || ship.agility <= 0 || ship.mass <= 0)
        return 0;
    return std::log(4.0) * ship.agility * ship.mass / 1e6;
}

namespace {

// The numbers of a fit the game's rules computed.
TDerived GameDerived(const TFit& fit, const TGameFit& game, const TDamageProfile& profile)
{
    TDerived d;
    const TDogmaStats& st = game.stats;
    for (const auto& row : fit.Slots()) {
        for (const TSlot& slot : row) {
            // The game's slots are found by the slot's overall index, and their input is in turn
            // an index into st.modules. A negative or too large input means the slot has no
            // numbers there, and it is skipped.
            const TGameFit::TGameSlot& g = game.slots[static_cast<size_t>(slot.Index())];
            if (!slot.Module || g.input < 0 || static_cast<size_t>(g.input) >= st.modules.size())
                continue;
            const TModuleNumbers& n = st.modules[static_cast<size_t>(g.input)];
            const double volley = n.volley[0] + n.volley[1] + n.volley[2] + n.volley[3];
            if (n.dps <= 0 || volley <= 0)
                continue;
            d.weapons.push_back({slot.Index(), slot.Module->typeName, volley, n.dps});
        }
    }
    // The totals come from the stats, not from adding up the weapon rows above, so a slot skipped
    // there does not lower them.
    d.volley = st.TotalVolley();
    d.dps = st.TotalDps();
    d.droneVolley = st.droneVolley;
    d.droneDps = st.droneDps;
    const auto ehp = st.Ehp({profile.em, profile.thermal, profile.kinetic, profile.explosive});
    d.ehpShield = ehp[0];
    d.ehpArmor = ehp[1];
    d.ehpHull = ehp[2];
    d.ehpTotal = ehp[0] + ehp[1] + ehp[2];
    d.alignTime = st.alignSeconds;
    // The capacitor's numbers are the run's (cycles in whole milliseconds), which the simulation's are too.
    d.capacitorDrain = game.capacitor.drainPerSecond;
    // The run gives its level in percent while capacitorStable is in units: 40 percent of a
    // capacitor of 2000 is stored as 800. Just one of the two fields is filled, which is how
    // DerivedTexts tells the cases apart.
    if (game.capacitor.stable)
        d.capacitorStable = game.capacitor.stablePercent / 100 * st.capacitor;
    else
        d.secondsToEmpty = game.capacitor.lastsSeconds;
    d.capacitorRun = game.capacitor;
    d.capacitorCounted = game.capacitorCounted;
    return d;
}

} // namespace

TDerived ComputeDerived(const TFit& fit, const TDamageProfile& profile)
{
    TDerived d;
    if (!fit.ActiveShip())
        return d;
    const TFittedShip& s = fit.DisplayShip();
    if (s.gameFit)
        return GameDerived(fit, *s.gameFit, profile);
    // A volley already worked out in this call, looked up by module and charge pointer. The ship,
    // effects and character stay the same throughout the call, so they are not part of the key.
    struct TKnownVolley
    {
        const TModule* module;
        const TModule* charge;
        double volley;
    };
    std::vector<TKnownVolley> volleys;
    volleys.reserve(kSlotCount);
    for (const auto& row : fit.Slots()) {
        for (const TSlot& slot : row) {
            if (!slot.Module || !slot.Active)
                continue;
            // The calculation has found both for the module and charge it saw.
            const bool computed = slot.ComputedModule == slot.Module && slot.ComputedCharge == slot.Charge &&
                                  slot.Character == fit.SelectedCharacter() && slot.Effects == fit.Effects();
            const double cycle = computed ? slot.ComputedCycleTime : CycleTime(slot, s);
            const double need = computed ? slot.ComputedCapacitorNeed : CapacitorNeed(slot, s);
            // The cycle is in milliseconds: a need of 20 every 5000 ms adds 4 units a second. This
            // stands before the damage check because modules that deal no damage drain the
            // capacitor too.
            if (!IsUnset(need) && need > 0 && !IsUnset(cycle) && cycle > 0)
                d.capacitorDrain += need / (cycle / 1000);
            // Racks of the same gun with the same charge are the rule: each pair is worked out once.
            double volley = 0;
            const auto seen = std::find_if(volleys.begin(), volleys.end(), [&slot](const TKnownVolley& v) {
                return v.module == slot.Module && v.charge == slot.Charge;
            });
            if (seen != volleys.end()) {
                volley = seen->volley;
            } else {
                volley = Volley(slot, s, fit.Effects(), fit.SelectedCharacter());
                volleys.push_back({slot.Module, slot.Charge, volley});
            }
            if (volley <= 0)
                continue;
            // A weapon without a known cycle time is still listed with its volley, at 0 damage per
            // second.
            const double dps = !IsUnset(cycle) && cycle > 0 ? volley / (cycle / 1000) : 0;
            d.weapons.push_back({slot.Index(), slot.Module->typeName, volley, dps});
            d.volley += volley;
            d.dps += dps;
        }
    }
    // Despite the name, these are shares of damage stopped: EffectiveHitPoints lets 1 - r through.
    // The order em, thermal, kinetic, explosive must match its weights, here and in the two lists
    // of kinds below.
    const double shield[4] = {s.ResonanceNow(rkShieldEm), s.ResonanceNow(rkShieldThermal),
                              s.ResonanceNow(rkShieldKinetic), s.ResonanceNow(rkShieldExplosive)};
    const double armor[4] = {s.ResonanceNow(rkArmorEm), s.ResonanceNow(rkArmorThermal), s.ResonanceNow(rkArmorKinetic),
                             s.ResonanceNow(rkArmorExplosive)};
    const double hull[4] = {0, 0, 0, 0}; // the program keeps no hull resistances
    // Whether a resistance is known is asked of the base value, not of the current one; an unknown
    // one counts as no resistance.
    auto unsetAsNone = [&s](TResistanceKind k, double r) { return IsUnset(s.BaseResonance(k)) ? 0.0 : r; };
    double shieldRes[4], armorRes[4];
    const TResistanceKind shieldKinds[4] = {rkShieldEm, rkShieldThermal, rkShieldKinetic, rkShieldExplosive};
    const TResistanceKind armorKinds[4] = {rkArmorEm, rkArmorThermal, rkArmorKinetic, rkArmorExplosive};
    for (int i = 0; i < 4; ++i) {
        shieldRes[i] = unsetAsNone(shieldKinds[i], shield[i]);
        armorRes[i] = unsetAsNone(armorKinds[i], armor[i]);
    }
    d.ehpShield = EffectiveHitPoints(s.shieldCapacity, shieldRes, profile);
    d.ehpArmor = EffectiveHitPoints(s.armorHP, armorRes, profile);
    d.ehpHull = EffectiveHitPoints(s.hp, hull, profile);
    d.ehpTotal = d.ehpShield + d.ehpArmor + d.ehpHull;
    d.alignTime = AlignTime(s);
    // Needs the complete drain, so it has to come after the slot loop.
    d.capacitorStable = StableLevel(s, d.capacitorDrain);
    if (!d.capacitorStable && d.capacitorDrain > 0 && !IsUnset(s.capacitorCapacity) && s.capacitorCapacity > 0 &&
        !IsUnset(s.rechargeRate) && s.rechargeRate > 0) {
        // From full to empty: the time to lose each slice of the capacitor at the drain less the
        // recharge at that level, added up. The recharge is the slope of the core's curve
        // C(t) = c (1 - 1 / cosh(5t / tau)) at the level x = C / c: 5c / tau (1 - x) sqrt(x (2 - x)).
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
        // The shape peaks at 0.5, so the recharge reaches half of this value: a capacitor of 1000
        // with tau 100 s gives 50 here and at most 25 units a second.
        const double peak = 5 * c / tau;
        // Four sums side by side, so that the divisions overlap.
        double sums[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < shape.size(); i += 4) {
            for (size_t k = 0; k < 4; ++k) {
                const double net = d.capacitorDrain - peak * shape[i + k];
                // A slice where the recharge matches or exceeds the drain adds nothing, which
                // avoids dividing by zero or adding a negative time.
                sums[k] += net > 0 ? 1 / net : 0;
            }
        }
        // Each term is seconds per unit, so the sum is multiplied by the units in a slice. With a
        // capacitor of 1000 a slice is 2.5 units; at a steady net loss of 10 the sum would be 40
        // and the time 100 s.
        d.secondsToEmpty = (sums[0] + sums[1] + sums[2] + sums[3]) * (c / kCapacitorSlices);
    }
    return d;
}

TDerivedTexts DerivedTexts(const TDerived& d, double capacitorCapacity)
{
    TDerivedTexts t;
    t.dps = FormatFloat("0.0", d.dps);
    t.volley = FormatFloat("0.0", d.volley);
    t.droneDps = FormatFloat("0.0", d.droneDps) + " (volley " + FormatFloat("0.0", d.droneVolley) + ")";
    t.ehp = FormatFloat("0", d.ehpTotal);
    t.ehpLayers =
        FormatFloat("0", d.ehpShield) + " / " + FormatFloat("0", d.ehpArmor) + " / " + FormatFloat("0", d.ehpHull);
    t.align = d.alignTime > 0 ? FormatFloat("0.00", d.alignTime) + " s" : std::string();
    // The order matters: without a drain neither a level nor a time means anything. A level of
    // 1200 units in a capacitor of 2000 reads "stable at 60 %".
    if (d.capacitorDrain <= 0)
        t.capacitor = "no module uses it";
    else if (d.capacitorStable && !IsUnset(capacitorCapacity) && capacitorCapacity > 0)
        t.capacitor = "stable at " + FormatFloat("0", *d.capacitorStable * 100 / capacitorCapacity) + " %";
    else
        t.capacitor = "lasts " + FormatFloat("0", d.secondsToEmpty) + " s";
    return t;
}

std::string_view ProblemCode(TProblemKind kind)
{
    // Indexed by the enum's value, so the entries must keep the order of TProblemKind, and a new
    // kind needs its code at the same position.
    static constexpr std::string_view kCodes[] = {
        "cpu",      "power",     "calibration",  "turretHardpoints", "launcherHardpoints",
        "droneBay", "bandwidth", "dronesInSpace"};
    return kCodes[static_cast<size_t>(kind)];
}

std::vector<TFitProblem> FitProblems(const TFit& fit)
{
    std::vector<TFitProblem> problems;
    if (!fit.ActiveShip())
        return problems;
    const TFittedShip& s = fit.DisplayShip();
    // Skips the check when either side is unknown, and the small margin keeps rounding in summed
    // values from reporting a fit that exactly fills its limit.
    auto over = [&problems](TProblemKind kind, std::string_view what, double used, double has) {
        if (!IsUnset(used) && !IsUnset(has) && used > has + 1e-6)
            problems.push_back(
                {kind, Format("%s: %s used of %s", what, FormatFloat("0.##", used), FormatFloat("0.##", has))});
    };
    auto count = [&problems](TProblemKind kind, std::string_view what, int used, int has) {
        if (used > has)
            problems.push_back({kind, Format("%s: %d fitted, the ship has %d", what, used, has)});
    };
    // The game's numbers hold fitted and available hardpoints separately; the other path below has
    // just the number left, where -2 means two too many. Drone bay and bandwidth use come from the
    // fit on both paths.
    if (s.gameFit) {
        const TDogmaStats& st = s.gameFit->stats;
        over(TProblemKind::Cpu, "CPU", st.cpuUsed, st.cpuOutput);
        over(TProblemKind::Power, "power", st.powerUsed, st.powerOutput);
        over(TProblemKind::Calibration, "calibration", st.calibrationUsed, st.calibration);
        count(TProblemKind::TurretHardpoints, "turrets", st.turretsFitted, st.turretHardpoints);
        count(TProblemKind::LauncherHardpoints, "launchers", st.launchersFitted, st.launcherHardpoints);
        over(TProblemKind::DroneBay, "drone bay", fit.DroneBayUsed(), st.droneBay);
        over(TProblemKind::Bandwidth, "drone bandwidth", fit.BandwidthUsed(), st.bandwidth);
        if (s.gameFit->dronesAsked > st.dronesInSpaceLimit)
            problems.push_back(
                {TProblemKind::DronesInSpace,
                 Format("drones in space: %d launched, the pilot controls %d (the others stay in the bay)",
                        s.gameFit->dronesAsked, st.dronesInSpaceLimit)});
        return problems;
    }
    over(TProblemKind::Cpu, "CPU", s.cpuUsed, s.cpuOutput);
    over(TProblemKind::Power, "power", s.powerUsed, s.powerOutput);
    if (!IsUnset(s.turretSlotsLeft) && s.turretSlotsLeft < 0)
        problems.push_back(
            {TProblemKind::TurretHardpoints,
             Format("turrets: %d more fitted than the ship has hardpoints", static_cast<int>(-s.turretSlotsLeft))});
    if (!IsUnset(s.launcherSlotsLeft) && s.launcherSlotsLeft < 0)
        problems.push_back(
            {TProblemKind::LauncherHardpoints,
             Format("launchers: %d more fitted than the ship has hardpoints", static_cast<int>(-s.launcherSlotsLeft))});
    over(TProblemKind::DroneBay, "drone bay", fit.DroneBayUsed(), s.droneCapacity);
    over(TProblemKind::Bandwidth, "drone bandwidth", fit.BandwidthUsed(), s.droneBandwidth);
    return problems;
}

} // namespace kh

#include "dogma/dogma_stats.h"
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

#include <algorithm>
#include <cmath>

namespace kh {

namespace {

// The attributes and effects the numbers read, by the game's IDs.
namespace attr {
using namespace game::attr;
// Em, thermal, kinetic, explosive.
constexpr uint16_t kShieldResonance[] = {kShieldEmDamageResonance, kShieldThermalDamageResonance,
                                         kShieldKineticDamageResonance, kShieldExplosiveDamageResonance};
constexpr uint16_t kArmorResonance[] = {kArmorEmDamageResonance, kArmorThermalDamageResonance,
                                        kArmorKineticDamageResonance, kArmorExplosiveDamageResonance};
constexpr uint16_t kHullResonance[] = {kEmDamageResonance, kThermalDamageResonance, kKineticDamageResonance,
                                       kExplosiveDamageResonance};
constexpr uint16_t kDamage[] = {kEmDamage, kThermalDamage, kKineticDamage, kExplosiveDamage};
} // namespace attr

namespace effect = game::effect;

// Takes a game ID and looks up the data's own index for it. A missing attribute reads as 0, which
// is why divisors taken from here are tested before use.
double V(const TDogmaFit& fit, uint32_t item, uint16_t id)
{
    const uint16_t a = fit.Data().Attribute(id);
    return a == kNoAttribute ? 0 : fit.Value(item, a);
}

// The effect that makes a module cycle: its default effect, else its first active one.
const TDogmaEffect* MainEffect(const TDogmaData& data, const TDogmaType& type)
{
    // defaultEffect and the entries of EffectsOf are indexes into data.effects, whereas effect.id
    // is the game's ID. The returned pointer refers into the data.
    if (type.defaultEffect != kNoEffect)
        return &data.effects[type.defaultEffect];
    for (uint16_t e : data.EffectsOf(type)) {
        const TDogmaEffect& effect = data.effects[e];
        if (effect.id != effect::kOnline &&
            (effect.category == TEffectCategory::Active || effect.category == TEffectCategory::Target))
            return &effect;
    }
    return nullptr;
}

TDamage DamageOf(const TDogmaFit& fit, uint32_t item)
{
    TDamage d{};
    for (size_t k = 0; k < 4; ++k)
        d[k] = V(fit, item, attr::kDamage[k]);
    return d;
}

// A count the data gives as a double.
int Count(double v)
{
    return static_cast<int>(WholeValue(v, 0, 1'000'000));
}

double Sum(const TDamage& d)
{
    return d[0] + d[1] + d[2] + d[3];
}

} // namespace

// `module` is an index into fit.Items(), not the position in the input. A result of 0 means that
// the module does not cycle, and callers must test for it before dividing.
double CycleTimeMs(const TDogmaFit& fit, uint32_t module)
{
    const TDogmaType& type = *fit.Items()[module].type;
    const TDogmaEffect* main = MainEffect(fit.Data(), type);
    if (!main)
        return 0;
    // durationAttribute is already an index, so it goes to fit.Value directly; V would look it up
    // again as a game ID.
    if (main->durationAttribute != kNoAttribute)
        return fit.Value(module, main->durationAttribute);
    // Effects without a duration (bombs) cycle at the module's rate of fire.
    const double speed = V(fit, module, attr::kSpeed);
    return speed > 0 ? speed : V(fit, module, attr::kDuration);
}

std::array<double, 3> TDogmaStats::Ehp(const TDamage& profile) const
{
    std::array<double, 3> out{};
    const double total = Sum(profile);
    for (size_t layer = 0; layer < 3; ++layer) {
        double taken = 0;
        // The weights are scaled to add up to 1. For the profile {1, 1, 0, 0} and resonances 0.5
        // and 0.3, taken is 0.4, so 1000 hit points count as 2500. An all-zero profile divides by
        // 1 instead of 0 and gives 0 for the layer.
        for (size_t k = 0; k < 4; ++k)
            taken += profile[k] / (total > 0 ? total : 1) * resonance[layer][k];
        out[layer] = taken > 0 ? hp[layer] / taken : 0;
    }
    return out;
}

TDogmaStats ComputeStats(const TDogmaFit& fit)
{
    const TDogmaData& data = fit.Data();
    const uint32_t ship = fit.ShipItem();
    TDogmaStats s;
    s.cpuUsed = V(fit, ship, attr::kCpuLoad);
    s.cpuOutput = V(fit, ship, attr::kCpuOutput);
    s.powerUsed = V(fit, ship, attr::kPowerLoad);
    s.powerOutput = V(fit, ship, attr::kPowerOutput);
    s.calibrationUsed = V(fit, ship, attr::kUpgradeLoad);
    s.calibration = V(fit, ship, attr::kUpgradeCapacity);
    s.bandwidthUsed = V(fit, ship, attr::kDroneBandwidthLoad);
    s.bandwidth = V(fit, ship, attr::kDroneBandwidth);
    s.droneBay = V(fit, ship, attr::kDroneCapacity);
    s.hiSlots = Count(V(fit, ship, attr::kHiSlots));
    s.medSlots = Count(V(fit, ship, attr::kMedSlots));
    s.lowSlots = Count(V(fit, ship, attr::kLowSlots));
    s.rigSlots = Count(V(fit, ship, attr::kRigSlots));

    const uint32_t character = fit.CharacterItem();
    s.dronesInSpaceLimit = Count(V(fit, character, attr::kMaxActiveDrones));
    const double missileMultiplier = V(fit, character, attr::kMissileDamageMultiplier);
    s.modules.resize(fit.Input().modules.size());
    for (size_t i = 0; i < fit.Input().modules.size(); ++i) {
        const int32_t m = fit.ModuleItem(i);
        if (m < 0)
            continue;
        const auto module = static_cast<uint32_t>(m);
        const TDogmaItem& item = fit.Items()[module];
        const TDogmaType& type = *item.type;
        const bool turret = data.HasEffect(type, effect::kTurretFitted);
        const bool launcher = data.HasEffect(type, effect::kLauncherFitted);
        s.turretsFitted += turret ? 1 : 0;
        s.launchersFitted += launcher ? 1 : 0;
        if (item.kind != TItemKind::Module || item.state < TModuleState::Active)
            continue;
        TModuleNumbers& n = s.modules[i];
        n.cycleMs = CycleTimeMs(fit, module);
        if (n.cycleMs <= 0)
            continue;
        const double seconds = n.cycleMs / 1000;
        const TDogmaEffect* main = MainEffect(data, type);
        if (main && main->dischargeAttribute != kNoAttribute)
            n.capPerSecond = fit.Value(module, main->dischargeAttribute) / seconds;
        const int32_t charge = item.other;
        // Weapons: the loaded charge's damage, by the turret's multiplier or the pilot's missile
        // multiplier; what fires neither way (bombs) waits out its reactivation delay too.
        if (charge >= 0) {
            const TDamage damage = DamageOf(fit, static_cast<uint32_t>(charge));
            if (Sum(damage) > 0) {
                double factor = 1;
                double cycle = seconds;
                if (turret) {
                    n.weapon = TModuleNumbers::TWeapon::Turret;
                    factor = V(fit, module, attr::kDamageMultiplier);
                } else if (launcher) {
                    n.weapon = TModuleNumbers::TWeapon::Missile;
                    factor = missileMultiplier;
                } else {
                    n.weapon = TModuleNumbers::TWeapon::Other;
                    cycle += V(fit, module, attr::kModuleReactivationDelay) / 1000;
                }
                for (size_t k = 0; k < 4; ++k)
                    n.volley[k] = damage[k] * factor;
                n.dps = Sum(n.volley) / cycle;
                if (main && MechanicOfEffect(main->id) == &kSpoolUp) {
                    TModuleNumbers::TSpool spool;
                    spool.perCycle = V(fit, module, attr::kDamageMultiplierBonusPerCycle);
                    spool.most = V(fit, module, attr::kDamageMultiplierBonusMax);
                    spool.cyclesToMost =
                        spool.perCycle > 0 ? static_cast<int>(std::ceil(spool.most / spool.perCycle - 1e-9)) : 0;
                    spool.secondsToMost = spool.cyclesToMost * cycle;
                    spool.firstVolley = n.volley;
                    spool.firstDps = n.dps;
                    const double grown = 1 + kDefaultSpool * spool.most;
                    for (double& v : n.volley)
                        v *= grown;
                    n.dps *= grown;
                    n.spool = spool;
                }
            }
        }
        // Capacitor boosters: each charge's capacitor, spread over its cycles and the reload.
        if (data.HasEffect(type, effect::kPowerBooster) && charge >= 0) {
            const double volume = V(fit, static_cast<uint32_t>(charge), attr::kVolume);
            const double perLoad = volume > 0 ? std::floor(V(fit, module, attr::kCapacity) / volume + 1e-9) : 0;
            const double reload = V(fit, module, attr::kReloadTime) / 1000;
            if (perLoad > 0)
                n.capGainPerSecond = V(fit, static_cast<uint32_t>(charge), attr::kCapacitorBonus) * perLoad /
                                     (perLoad * seconds + reload);
        }
        // A nosferatu drains its amount from a target that has it.
        if (data.HasEffect(type, effect::kEnergyNosferatuFalloff))
            n.capGainPerSecond = V(fit, module, attr::kPowerTransferAmount) / seconds;
        // Repairers and boosters; ancillary armor repairers with paste repair more.
        if (data.HasEffect(type, effect::kShieldBoosting) || data.HasEffect(type, effect::kFueledShieldBoosting)) {
            n.repairPerSecond = V(fit, module, attr::kShieldBonus) / seconds;
            s.shieldBoostPerSecond += n.repairPerSecond;
        } else if (data.HasEffect(type, effect::kArmorRepair) || data.HasEffect(type, effect::kFueledArmorRepair)) {
            double amount = V(fit, module, attr::kArmorDamageAmount);
            if (data.HasEffect(type, effect::kFueledArmorRepair) && charge >= 0)
                amount *= V(fit, module, attr::kChargedArmorDamageMultiplier);
            n.repairPerSecond = amount / seconds;
            s.armorRepairPerSecond += n.repairPerSecond;
        } else if (data.HasEffect(type, effect::kStructureRepair)) {
            n.repairPerSecond = V(fit, module, attr::kStructureDamageAmount) / seconds;
            s.hullRepairPerSecond += n.repairPerSecond;
        }
        s.capUsePerSecond += n.capPerSecond;
        s.capGainPerSecond += n.capGainPerSecond;
        const double dps = n.dps;
        const double volley = Sum(n.volley);
        if (n.spool) {
            s.spools = true;
            s.unspooledDps += n.spool->firstDps - dps;
            s.unspooledVolley += Sum(n.spool->firstVolley) - volley;
        }
        switch (n.weapon) {
        case TModuleNumbers::TWeapon::Turret:
            s.turretDps += dps;
            s.turretVolley += volley;
            break;
        case TModuleNumbers::TWeapon::Missile:
            s.missileDps += dps;
            s.missileVolley += volley;
            break;
        case TModuleNumbers::TWeapon::Other:
            s.otherDps += dps;
            s.otherVolley += volley;
            break;
        default:
            break;
        }
        for (size_t k = 0; k < 4; ++k) {
            s.volleyByKind[k] += n.volley[k];
            s.dpsByKind[k] += volley > 0 ? n.volley[k] * dps / volley : 0;
        }
    }
    // The hardpoints the hull has (a strategic cruiser's from its subsystems): those left and
    // those the fitted weapons take.
    // (More weapons fitted than the hull has leave fewer than none.)
    s.turretHardpoints =
        static_cast<int>(WholeValue(V(fit, ship, attr::kTurretSlotsLeft) + s.turretsFitted, 0, 1'000'000));
    s.launcherHardpoints =
        static_cast<int>(WholeValue(V(fit, ship, attr::kLauncherSlotsLeft) + s.launchersFitted, 0, 1'000'000));

    // Drones: each launched one fires its damage times its multiplier at its rate of fire.
    s.drones.resize(fit.Input().drones.size());
    for (size_t i = 0; i < fit.Input().drones.size(); ++i) {
        const int32_t d = fit.DroneItem(i);
        if (d < 0)
            continue;
        const auto drone = static_cast<uint32_t>(d);
        const auto& in = fit.Input().drones[i];
        s.droneBayUsed += V(fit, drone, attr::kVolume) * in.count;
        TModuleNumbers& n = s.drones[i];
        n.weapon = TModuleNumbers::TWeapon::Drone;
        n.cycleMs = V(fit, drone, attr::kSpeed);
        if (in.active <= 0 || n.cycleMs <= 0)
            continue;
        const TDamage damage = DamageOf(fit, drone);
        const double factor = V(fit, drone, attr::kDamageMultiplier) * in.active;
        for (size_t k = 0; k < 4; ++k)
            n.volley[k] = damage[k] * factor;
        n.dps = Sum(n.volley) / (n.cycleMs / 1000);
        s.droneDps += n.dps;
        s.droneVolley += Sum(n.volley);
        for (size_t k = 0; k < 4; ++k) {
            s.volleyByKind[k] += n.volley[k];
            s.dpsByKind[k] += n.volley[k] / (n.cycleMs / 1000);
        }
    }

    s.hp = {V(fit, ship, attr::kShieldCapacity), V(fit, ship, attr::kArmorHP), V(fit, ship, attr::kHp)};
    for (size_t k = 0; k < 4; ++k) {
        s.resonance[0][k] = V(fit, ship, attr::kShieldResonance[k]);
        s.resonance[1][k] = V(fit, ship, attr::kArmorResonance[k]);
        s.resonance[2][k] = V(fit, ship, attr::kHullResonance[k]);
    }
    const double shieldRecharge = V(fit, ship, attr::kShieldRechargeRate);
    s.passiveShieldPeak = shieldRecharge > 0 ? 2.5 * s.hp[0] / (shieldRecharge / 1000) : 0;
    s.capacitor = V(fit, ship, attr::kCapacitorCapacity);
    s.rechargeMs = V(fit, ship, attr::kRechargeRate);
    s.peakRechargePerSecond = s.rechargeMs > 0 ? 2.5 * s.capacitor / (s.rechargeMs / 1000) : 0;

    s.maxVelocity = V(fit, ship, attr::kMaxVelocity);
    s.mass = V(fit, ship, attr::kMass);
    s.agility = V(fit, ship, attr::kAgility);
    s.alignSeconds = -std::log(0.25) * s.agility * s.mass / 1e6;
    s.signatureRadius = V(fit, ship, attr::kSignatureRadius);
    s.warpSpeed = V(fit, ship, attr::kBaseWarpSpeed) * V(fit, ship, attr::kWarpSpeedMultiplier);
    s.maxTargetRange = V(fit, ship, attr::kMaxTargetRange);
    s.scanResolution = V(fit, ship, attr::kScanResolution);
    s.maxLockedTargets =
        Count(std::min(V(fit, ship, attr::kMaxLockedTargets), V(fit, character, attr::kMaxLockedTargets)));
    static constexpr std::pair<uint16_t, const char*> kSensors[] = {{attr::kScanRadarStrength, "Radar"},
                                                                    {attr::kScanLadarStrength, "Ladar"},
                                                                    {attr::kScanMagnetometricStrength, "Magnetometric"},
                                                                    {attr::kScanGravimetricStrength, "Gravimetric"}};
    for (const auto& [id, name] : kSensors) {
        const double strength = V(fit, ship, id);
        if (strength > s.sensorStrength) {
            s.sensorStrength = strength;
            s.sensorType = name;
        }
    }
    if (s.spools) {
        s.unspooledDps += s.TotalDps();
        s.unspooledVolley += s.TotalVolley();
    }
    return s;
}

} // namespace kh

namespace kh {

namespace {

// The capacitor's level after `ms` of recharging from `level`: it fills along
// C (1 + (sqrt(c0 / C) - 1) e^(-t / tau))^2 with tau a fifth of the recharge time.
double Recharged(double level, double capacity, double tau, double ms)
{
    // Without a capacity or a recharge time the level stands still, and the divisions below are
    // avoided.
    if (capacity <= 0 || tau <= 0)
        return level;
    // The level is kept from going below 0 for the square root. From 250 of 1000, one tau later x
    // is 1 - 0.5 * 0.368 = 0.816 and the level about 666.
    const double x = 1 + (std::sqrt(std::max(level, 0.0) / capacity) - 1) * std::exp(-ms / tau);
    return capacity * x * x;
}

// Euclid's algorithm: 12 and 18 go through (18, 12) and (12, 6) to 6.
long long Gcd(long long a, long long b)
{
    while (b) {
        const long long r = a % b;
        a = b;
        b = r;
    }
    return a;
}

} // namespace

// Runs from start to start rather than in fixed steps, with times in milliseconds from a full
// capacitor. It returns early when a module cannot pay for its start; otherwise it measures the
// levels seen after the settling time.
TCapacitorRun RunCapacitor(double capacity, double rechargeMs, const std::vector<TCapacitorUser>& users)
{
    TCapacitorRun run;
    // One module in the run: `next` is the time of its next start, and `shots` counts the charges
    // it has used, to find its reloads.
    struct TRunner
    {
        TCapacitorUser user;
        double next = 0;
        int shots = 0;
    };
    std::vector<TRunner> runners;
    // Identical modules start spread over their cycle, as a pilot staggers them.
    for (size_t i = 0; i < users.size(); ++i) {
        TCapacitorUser u = users[i];
        // Whole milliseconds let the starts below be compared exactly and give the cycles a least
        // common multiple. A cycle under 1 ms becomes 0 and is dropped.
        u.cycleMs = std::floor(u.cycleMs); // cycles run in whole milliseconds
        // A cycle of no length (or none a day could hold) does not run.
        if (!(u.cycleMs > 0 && u.cycleMs <= 86'400'000) || (u.need == 0 && u.boost == 0))
            continue;
        u.reloadMs = u.reloadMs > 0 && u.reloadMs <= 86'400'000 ? u.reloadMs : 0;
        runners.push_back({u, 0, 0});
    }
    // Modules due at the same moment start shortest cycle first, then smallest need: an order of
    // their own, not the order they are fitted in.
    std::stable_sort(runners.begin(), runners.end(), [](const TRunner& a, const TRunner& b) {
        // A need below 0 gives capacitor, so among equal cycles it comes before the modules that
        // take some and can help to pay for them.
        return a.user.cycleMs != b.user.cycleMs ? a.user.cycleMs < b.user.cycleMs : a.user.need < b.user.need;
    });
    for (size_t i = 0; i < runners.size(); ++i) {
        int same = 0, before = 0;
        for (size_t k = 0; k < runners.size(); ++k) {
            const TCapacitorUser& a = runners[i].user;
            const TCapacitorUser& b = runners[k].user;
            if (a.cycleMs == b.cycleMs && a.need == b.need && a.boost == b.boost) {
                ++same;
                before += k < i ? 1 : 0;
            }
        }
        // Three identical modules with a cycle of 9000 ms start at 0, 3000 and 6000. `same` counts
        // the module itself, so it is at least 1.
        runners[i].next = std::floor(runners[i].user.cycleMs * before / same);
    }
    for (const TRunner& r : runners) {
        const TCapacitorUser& u = r.user;
        if (u.boost > 0) {
            const double shots = u.shotsPerLoad > 0 ? u.shotsPerLoad : 1;
            // An average over a full load with its reload: 4 charges of 800 at 10,000 ms each and
            // a reload of 10,000 ms give 3200 in 50 s, or 64 a second. Without a load size, one
            // shot per cycle is counted and no reload.
            run.gainPerSecond += u.boost * shots / ((shots * u.cycleMs + (u.shotsPerLoad > 0 ? u.reloadMs : 0)) / 1000);
        } else if (u.need > 0) {
            run.drainPerSecond += u.need / (u.cycleMs / 1000);
        } else {
            // The need is negative or zero here, so subtracting it raises the gain.
            run.gainPerSecond -= u.need / (u.cycleMs / 1000);
        }
    }
    // Set before the early returns, so the formula's answer and the averages are there however the
    // run ends.
    run.formulaPercent = FormulaStablePercent(capacity, rechargeMs, run.drainPerSecond - run.gainPerSecond);
    if (runners.empty() || capacity <= 0) {
        run.stable = true;
        run.stablePercent = run.lowPercent = run.highPercent = 100;
        return run;
    }
    // The pattern repeats after the least common multiple of the cycles (boosters with their
    // reloads); measure one such period once the level has settled.
    long long period = 1;
    for (const TRunner& r : runners) {
        long long cycle = static_cast<long long>(r.user.cycleMs);
        if (r.user.boost > 0 && r.user.shotsPerLoad > 0)
            cycle = cycle * r.user.shotsPerLoad + static_cast<long long>(r.user.reloadMs);
        // The least common multiple, built up one runner at a time: 4000 and 6000 share 2000, so
        // 4000 / 2000 * 6000 = 12,000. The cap of an hour bounds the run when cycles hardly line
        // up; the window then covers less than a full period.
        period = std::min<long long>(period / Gcd(period, cycle) * cycle, 3'600'000);
    }
    // This tau is in milliseconds and a fifth of the recharge time, as Recharged expects.
    const double tau = rechargeMs / 5;
    // Ten time constants settle the level; a capacitor that barely recharges is judged within hours.
    const double settle = std::clamp(10 * tau, 60'000.0, 4 * 3'600'000.0);
    // A booster that waits until its charge fits falls into a pattern of its own, longer than the
    // cycles': a couple of minutes hold it.
    const bool waits = std::any_of(runners.begin(), runners.end(), [](const TRunner& r) { return r.user.boost > 0; });
    const double end = settle + std::max(static_cast<double>(period), waits ? 120'000.0 : 0.0);
    double level = capacity, now = 0;
    // The lows begin at the top and the high at the bottom, so that the first measured moment
    // replaces them.
    double lowestAfter = capacity, lowestBefore = capacity, lowest = capacity, highest = 0;
    // Instant by instant: everything due at the same moment starts together, drains first, then
    // the boosters whose charge fits; the lowest levels just before and just after those moments
    // give the settled level.
    while (true) {
        double at = runners[0].next;
        for (const TRunner& r : runners)
            at = std::min(at, r.next);
        if (at > end)
            break;
        // The recharge since the last moment comes before any start at this one.
        level = Recharged(level, capacity, tau, at - now);
        now = at;
        const double before = level;
        bool started = false;
        for (TRunner& r : runners) {
            // An exact comparison works because `now` was copied from one of these times. Boosters
            // are left to the second pass.
            if (r.next != now || r.user.boost > 0)
                continue;
            // One start that cannot be paid ends the run as not stable. A booster due at the same
            // moment does not prevent this, since its turn comes after the drains.
            if (r.user.need > 0 && level < r.user.need) {
                run.lastsSeconds = now / 1000;
                return run;
            }
            // The minimum matters for a negative need, which would otherwise lift the level above
            // the capacity.
            level = std::min(capacity, level - r.user.need);
            r.next = now + r.user.cycleMs;
            started = true;
        }
        const double drained = level; // before any booster of the moment
        for (TRunner& r : runners) {
            if (r.next != now || r.user.boost <= 0)
                continue;
            // A booster waits until its charge fits, then reloads after its last charge.
            if (level + r.user.boost > capacity) {
                // The wait ends at the next start of a module that is no booster, when the level
                // may have dropped enough. With no such module, end + 1 puts the booster beyond
                // the run. The drains due now have already moved on, and now + 1 makes sure that
                // time advances.
                double soonest = end + 1;
                for (const TRunner& other : runners)
                    if (other.user.boost <= 0)
                        soonest = std::min(soonest, other.next);
                r.next = soonest > now ? soonest : now + 1;
                continue;
            }
            level += r.user.boost;
            ++r.shots;
            r.next = now + r.user.cycleMs;
            // With 4 charges to a load, the fourth start is followed by the cycle and the reload,
            // the first three by the cycle alone.
            if (r.user.shotsPerLoad > 0 && r.shots % r.user.shotsPerLoad == 0)
                r.next += r.user.reloadMs;
            started = true;
        }
        // Moments at which a booster merely waited are not measured, nor are those before the
        // level has settled.
        if (started && now >= settle) {
            lowestBefore = std::min(lowestBefore, before);
            lowestAfter = std::min(lowestAfter, level);
            lowest = std::min({lowest, before, drained, level});
            highest = std::max({highest, before, level});
        }
    }
    // The highest level comes just before a start, after recharging since the last one: the end of
    // the period is such a moment too.
    highest = std::max(highest, Recharged(level, capacity, tau, end - now));
    run.stable = true;
    // Halfway between the lowest level before and the lowest after a moment's starts: 600 and 500
    // of 1000 give 55 percent.
    run.stablePercent = (lowestAfter + lowestBefore) / 2 / capacity * 100;
    run.lowPercent = lowest / capacity * 100;
    run.highPercent = std::min(highest, capacity) / capacity * 100;
    return run;
}

std::optional<double> FormulaStablePercent(double capacity, double rechargeMs, double drainPerSecond)
{
    // A gain that outweighs the drain arrives as a negative number and counts as full.
    if (drainPerSecond <= 0)
        return 100.0;
    // Here tau is the whole recharge time in seconds, not the fifth in milliseconds used by the
    // run above.
    const double tau = rechargeMs / 1000;
    // Written as negated comparisons so that a value that is not a number gives none as well.
    if (!(capacity > 0) || !(tau > 0))
        return std::nullopt;
    // The game's capacitor gains 10 c/tau (u - u^2) a second at level c u^2; the drain settles
    // where the gain matches it, at the upper root.
    const double discriminant = 1 - 4 * drainPerSecond * tau / (10 * capacity);
    // Below 0 the drain exceeds the peak recharge and no level can hold it. For a capacity of 1000
    // and 500 s, a drain of 3.2 a second leaves 0.36, so u is 0.8 and the level 64 percent; a
    // drain of 5 leaves 0 and gives 25 percent.
    if (discriminant < 0)
        return std::nullopt;
    const double u = (1 + std::sqrt(discriminant)) / 2;
    return u * u * 100;
}

// `module` is the position in the input, and `numbers` must be that module's entry from
// ComputeStats.
TCapacitorUser CapacitorUserOf(const TDogmaFit& fit, size_t module, const TModuleNumbers& numbers)
{
    TCapacitorUser u;
    const int32_t m = fit.ModuleItem(module);
    // Modules that do not run have a cycle time of 0 in their numbers, so they leave here with the
    // default user, which CapacitorUsers drops.
    if (m < 0 || numbers.cycleMs <= 0)
        return u;
    const TDogmaData& data = fit.Data();
    const auto item = static_cast<uint32_t>(m);
    const TDogmaType& type = *fit.Items()[item].type;
    u.cycleMs = numbers.cycleMs;
    // Turns the rate back into the amount taken at one start: 8 a second over 5000 ms is 40.
    u.need = numbers.capPerSecond * numbers.cycleMs / 1000;
    const int32_t charge = fit.Items()[item].other;
    if (data.HasEffect(type, effect::kPowerBooster) && charge >= 0) {
        u.boost = V(fit, static_cast<uint32_t>(charge), attr::kCapacitorBonus);
        const double volume = V(fit, static_cast<uint32_t>(charge), attr::kVolume);
        // The charges per load are worked out as in ComputeStats, but stay separate from the boost
        // so that the run can place each shot and reload in time.
        u.shotsPerLoad = volume > 0 ? Count(V(fit, item, attr::kCapacity) / volume + 1e-9) : 0;
        u.reloadMs = V(fit, item, attr::kReloadTime);
    } else if (data.HasEffect(type, effect::kEnergyNosferatuFalloff)) {
        // Replaces the need set above instead of adding to it; the minus sign marks capacitor that
        // is given.
        u.need = -V(fit, item, attr::kPowerTransferAmount);
    }
    return u;
}

std::vector<TCapacitorUser> CapacitorUsers(const TDogmaFit& fit, const TDogmaStats& stats)
{
    std::vector<TCapacitorUser> users;
    // Modules that do not cycle are left out, so positions in the result do not match those of the
    // input.
    for (size_t i = 0; i < stats.modules.size(); ++i)
        if (const TCapacitorUser u = CapacitorUserOf(fit, i, stats.modules[i]); u.cycleMs > 0)
            users.push_back(u);
    return users;
}

// Computes all the stats anew; a caller that already has them should pass them to the other
// overload.
std::vector<TCapacitorUser> CapacitorUsers(const TDogmaFit& fit)
{
    return CapacitorUsers(fit, ComputeStats(fit));
}

} // namespace kh

#pragma once

#include "dogma/dogma_fit.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kh {

// Damage kinds in the game's order.
enum class TDamageKind : uint8_t
{
    Em,
    Thermal,
    Kinetic,
    Explosive
};
using TDamage = std::array<double, 4>;

// What one module (or drone stack) does each cycle.
struct TModuleNumbers
{
    double cycleMs = 0;          // 0: it does not cycle
    TDamage volley{};            // per cycle, before any resistance
    double dps = 0;              // reload left out
    double capPerSecond = 0;     // capacitor used per second
    double capGainPerSecond = 0; // capacitor given per second (boosters, nosferatu against a full target)
    double repairPerSecond = 0;
    // A weapon whose damage grows cycle by cycle (an entropic disintegrator): by `perCycle` of its
    // own damage each cycle up to `most` more. `volley` and `dps` are at the default spool-up
    // (kDefaultSpool of the most); these at the first cycle.
    struct TSpool
    {
        double perCycle = 0, most = 0;
        int cyclesToMost = 0;
        double secondsToMost = 0;
        TDamage firstVolley{};
        double firstDps = 0;
    };
    std::optional<TSpool> spool;
    enum class TWeapon : uint8_t
    {
        None,
        Turret,
        Missile,
        Other,
        Drone
    } weapon = TWeapon::None;
};

// The numbers players compare, from a fit computed by the game's rules.
struct TDogmaStats
{
    // Fitting.
    double cpuUsed = 0, cpuOutput = 0, powerUsed = 0, powerOutput = 0;
    double calibrationUsed = 0, calibration = 0;
    double bandwidthUsed = 0, bandwidth = 0, droneBayUsed = 0, droneBay = 0;
    int turretsFitted = 0, launchersFitted = 0, turretHardpoints = 0, launcherHardpoints = 0;
    int hiSlots = 0, medSlots = 0, lowSlots = 0, rigSlots = 0;
    // How many drones the pilot controls in space at once (the character's, raised by skills).
    int dronesInSpaceLimit = 0;
    // Damage by weapon kind: turret, missile, other, drone.
    double turretDps = 0, missileDps = 0, otherDps = 0, droneDps = 0;
    double turretVolley = 0, missileVolley = 0, otherVolley = 0, droneVolley = 0;
    TDamage dpsByKind{}, volleyByKind{};
    double TotalDps() const { return turretDps + missileDps + otherDps + droneDps; }
    double TotalVolley() const { return turretVolley + missileVolley + otherVolley + droneVolley; }
    // With weapons that spool up: the fit's damage with each at its first cycle (the totals above are
    // at the default spool-up).
    bool spools = false;
    double unspooledDps = 0, unspooledVolley = 0;
    // Tank: hit points, resonances (1 = no resistance) per layer: shield, armor, hull.
    std::array<double, 3> hp{};
    std::array<TDamage, 3> resonance{};
    // Effective hit points per layer for a damage profile (weights need not add up to 1).
    std::array<double, 3> Ehp(const TDamage& profile = {1, 1, 1, 1}) const;
    double shieldBoostPerSecond = 0, armorRepairPerSecond = 0, hullRepairPerSecond = 0;
    double passiveShieldPeak = 0;
    // Capacitor.
    double capacitor = 0, rechargeMs = 0, capUsePerSecond = 0, peakRechargePerSecond = 0, capGainPerSecond = 0;
    // Navigation and targeting.
    double maxVelocity = 0, mass = 0, agility = 0, alignSeconds = 0, signatureRadius = 0, warpSpeed = 0;
    double maxTargetRange = 0, scanResolution = 0;
    int maxLockedTargets = 0;
    double sensorStrength = 0;
    std::string sensorType;
    // Per input module and per input drone stack.
    std::vector<TModuleNumbers> modules;
    std::vector<TModuleNumbers> drones;
};

// The share of a spooling weapon's most bonus its numbers are shown at: full, as players compare them.
inline constexpr double kDefaultSpool = 1.0;

TDogmaStats ComputeStats(const TDogmaFit& fit);

// The cycle time of a module (its main effect's duration or rate of fire), in milliseconds; 0 when
// it does not cycle.
double CycleTimeMs(const TDogmaFit& fit, uint32_t module);

} // namespace kh

namespace kh {

// The capacitor run in time with every active module cycling: whether it holds, at what level it
// settles, or how long it lasts from full.
struct TCapacitorRun
{
    bool stable = false;
    double stablePercent = 0; // when stable: the level it settles at
    double lastsSeconds = 0;  // when not: the time from full until a module can no longer start
    // When stable: the lowest and highest level of the settled run, as modules start and recharge
    // fills the capacitor between them (0 and 100 when it does not hold).
    double lowPercent = 0, highPercent = 100;
    // The level the game's recharge formula settles at against the average drain (boosters and
    // nosferatu averaged in); none when the drain is above the peak recharge.
    std::optional<double> formulaPercent;
    // Capacitor taken and given per second on average, by the modules that run.
    double drainPerSecond = 0, gainPerSecond = 0;
};

// Modules that cycle: each takes `need` (or, with `boost`, gives it) at the start of its cycle.
struct TCapacitorUser
{
    double cycleMs = 0;
    double need = 0;      // taken at each start (negative: given, as a nosferatu's drain)
    double boost = 0;     // a capacitor booster's charge, given when it fits
    int shotsPerLoad = 0; // a booster's charges before it reloads (0: no reload)
    double reloadMs = 0;
};

TCapacitorRun RunCapacitor(double capacity, double rechargeMs, const std::vector<TCapacitorUser>& users);
// The level (percent of the capacity) at which the game's recharge formula matches an average drain,
// or none when the drain is above the peak recharge; 100 with no drain.
std::optional<double> FormulaStablePercent(double capacity, double rechargeMs, double drainPerSecond);

// The modules of a computed fit that use or give capacitor (with its stats when already computed).
std::vector<TCapacitorUser> CapacitorUsers(const TDogmaFit& fit);
std::vector<TCapacitorUser> CapacitorUsers(const TDogmaFit& fit, const TDogmaStats& stats);
// What the fit's `module`-th input module takes or gives each cycle; `cycleMs` 0 when it does not cycle.
TCapacitorUser CapacitorUserOf(const TDogmaFit& fit, size_t module, const TModuleNumbers& numbers);

} // namespace kh

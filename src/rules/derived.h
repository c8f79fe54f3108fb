#pragma once

#include "common/clock.h"
#include "common/unset.h"
#include "dogma/dogma_stats.h"
#include "rules/fit_content.h"
#include "rules/fitted_ship.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kh {

// How incoming damage is spread over the four types (weights, any scale).
struct TDamageProfile
{
    double em = 1;
    double thermal = 1;
    double kinetic = 1;
    double explosive = 1;
};

// A weapon whose damage grows as it keeps firing (an entropic disintegrator): its first cycle's
// damage and how long it takes to reach the most (its volley and DPS above are at full spool).
struct TSpoolFigures
{
    double firstVolley = 0, firstDps = 0;
    int cyclesToFull = 0;
    double secondsToFull = 0;
    // The damage it gains a cycle and the most it gains, as shares of its own (0.07, 2.125).
    double perCycle = 0, most = 0;
};

struct TWeaponDamage
{
    int slot = -1; // 0..23
    std::string module;
    double volley = 0; // one cycle's damage
    double dps = 0;    // damage per second
    std::optional<TSpoolFigures> spool = {};
};

// The numbers players compare a fit by, beside the program's own: damage per second and volley,
// effective hit points for a damage profile, align time and how the capacitor holds up.
struct TDerived
{
    std::vector<TWeaponDamage> weapons;
    double volley = 0;
    double dps = 0;
    // With weapons that spool up (their damage above at full spool): the fit's with them at their
    // first cycle.
    std::optional<double> unspooledVolley, unspooledDps;
    // Of the damage above, the launched drones'.
    double droneVolley = 0;
    double droneDps = 0;
    double ehpShield = 0;
    double ehpArmor = 0;
    double ehpHull = 0;
    double ehpTotal = 0;
    double alignTime = 0; // seconds; 0 when mass or agility is unknown
    // Where the rules know them (unset otherwise): signature radius (m), warp speed (AU/s), mass
    // (kg), the strongest sensor and its kind; the tank per second of the repairers and boosters
    // running (shield, armor, hull) and the shield's peak passive recharge (HP/s).
    double signatureRadius = kUnset, warpSpeed = kUnset, mass = kUnset, sensorStrength = kUnset;
    std::string sensorType;
    double shieldBoostPerSecond = kUnset, armorRepairPerSecond = kUnset, hullRepairPerSecond = kUnset,
           passiveShieldPerSecond = kUnset;
    double capacitorDrain = 0;             // units per second, every module that uses capacitor cycling
    std::optional<double> capacitorStable; // the level (units) it settles at
    double secondsToEmpty = 0;             // when it does not settle
    // By the game's rules, the capacitor run behind the verdict (marks, the formula's level) and
    // the slots whose cycles it counts.
    std::optional<TCapacitorRun> capacitorRun;
    std::vector<int> capacitorCounted;
};

// The damage of one cycle of a weapon on the computed ship, with the damage bonuses of the ship
// type and the damage skills (which the program's own numbers list only).
double Volley(const TSlot& slot, const TFittedShip& ship, const TEffects* effects, const TCharacter* character);
// Effective hit points of a layer: its hit points over the profile's share of damage that gets
// through its resistances.
double EffectiveHitPoints(double hitPoints, const double resistances[4], const TDamageProfile& profile);
// Seconds to reach 75 % of full speed in a new direction: ln 4 x agility x mass / 1,000,000.
double AlignTime(const TFittedShip& ship);

// What a fit puts over a limit: it stays fitted as the player put it, and the problem is listed.
enum class TProblemKind : uint8_t
{
    Cpu,
    Power,
    Calibration,
    TurretHardpoints,
    LauncherHardpoints,
    DroneBay,
    Bandwidth,
    DronesInSpace
};
struct TFitProblem
{
    TProblemKind kind;
    std::string text;
};
// The problem's key in keelhaven-cli's JSON.
std::string_view ProblemCode(TProblemKind kind);
// Adds the problem of a use over what the ship has (CPU, power, calibration, drone bay, bandwidth).
void AddOverProblem(std::vector<TFitProblem>& problems, TProblemKind kind, double used, double has);

// What the fitting view's panel shows for the numbers; `capacitorCapacity` is the computed ship's.
struct TDerivedTexts
{
    std::string dps, volley, droneDps, ehp, ehpLayers, align, capacitor;
    // Where the rules know them (empty otherwise): the repairs and boosts per second of the modules
    // running ("120 shield, 80 armor HP/s"), the shield's peak passive recharge, the capacitor used
    // per second, the mass, signature radius, warp speed and strongest sensor.
    std::string tank, passiveShield, capacitorUse, mass, signature, warpSpeed, sensors;
};
TDerivedTexts DerivedTexts(const TDerived& derived, double capacitorCapacity);

// The damage profiles a player weighs effective hit points by: uniform, the pairs of damage types
// and what the common pirate factions deal (their published shares, rounded).
struct TDamageProfilePreset
{
    std::string name;
    std::array<int, 4> weights; // EM, thermal, kinetic, explosive
};
const std::vector<TDamageProfilePreset>& DamageProfilePresets();
// The player's own profiles as kept in a file ("name=em,thermal,kinetic,explosive" a line), and
// written back; bad lines are passed over.
std::vector<TDamageProfilePreset> ReadDamageProfiles(std::string_view text);
std::string WriteDamageProfiles(const std::vector<TDamageProfilePreset>& profiles);

} // namespace kh

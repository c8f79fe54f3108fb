#pragma once

#include "characters/character.h"
#include "engine/fit.h"
#include "engine/skill_effects.h"

#include <string>
#include <vector>

namespace kh {

// A module attribute after the character's skill effects and the ship type's bonuses on `ship`.
// Reading a value changes nothing; a calculation that keeps the log passes the ship to log to
// (`logTo`) and whether module lines are logged (ship-type lines follow their own rule).
double ModuleValue(const TEffects* effects, const TFittedShip* ship, const TCharacter* character, const TSlot* slot,
                   double value, int code, const TModule* module, TFittedShip* logTo = nullptr, bool log = false);
void ApplyShipEffect(TFittedShip& ship, const TEffect& effect, int level);
void ApplyStaticShipEffects(const TEffects* effects, const TCharacter* character, TFittedShip& ship);
void ApplyShipTypeEffects(const TEffects* effects, const TCharacter* character, TFittedShip& ship);

// The slot values on `ship` (the ship of the computation that asks). Reading them writes no log.
double CpuNeed(const TSlot& slot, const TFittedShip& ship);
double PowerNeed(const TSlot& slot, const TFittedShip& ship);
double CapacitorNeed(const TSlot& slot, const TFittedShip& ship);
double MaxRange(const TSlot& slot, const TFittedShip& ship);
double SpeedFactor(const TSlot& slot, const TFittedShip& ship);
// Whole milliseconds of one cycle (unset when the module has neither duration nor speed).
double CycleTime(const TSlot& slot, const TFittedShip& ship);

// The six values a slot shows, each unset when it does not apply.
struct TSlotValues
{
    double cpu = kUnset;
    double power = kUnset;
    double capacitorNeed = kUnset;
    double maxRange = kUnset;
    double speedFactor = kUnset;
    double cycleTime = kUnset;
};
TSlotValues SlotValues(const TSlot& slot, const TFittedShip& ship);

// Resets `ship` from `type` and applies the active modules, then skill and ship-type effects; with
// the game's rules (and a ship they know), they compute the fit instead.
void ComputeShip(TFittedShip& ship, const TShip* type, const TCharacter* character, const TEffects* effects,
                 TFit::TSlots& slots, const TDogmaData* gameRules = nullptr, const TDroneBay* drones = nullptr);
void ApplyModule(TSlot& slot, TFittedShip& ship);
// Adds a module's resistance reductions (above 0) to its layer's penalty lists, penalised.
void AddModuleResistances(const TModule& module, TFittedShip& ship, const TSlot* slot = nullptr);
void LogModuleValues(TSlot& slot, TFittedShip& ship);

// What the fitting view shows for a ship.
struct TShipLabels
{
    std::string hull, power, cpu, shield, armor, velocity, drones, capacitor, cargo, turrets, launchers, recharge,
        shieldRecharge, maxLockedTargets, scanResolution, maxTargetRange;
    std::string shieldEm, shieldThermal, shieldKinetic, shieldExplosive, armorEm, armorThermal, armorKinetic,
        armorExplosive;
    // Used of what the ship has: calibration by the rigs, bandwidth by the launched drones, the
    // drone bay by the drones in it (empty where the rules that computed the ship do not say).
    std::string calibration, bandwidth, droneBay;
    bool powerOver = false;
    bool cpuOver = false;
    bool calibrationOver = false, bandwidthOver = false, droneBayOver = false;
    // The gauges (power, CPU, calibration, bandwidth, drone bay): maximum, position (what is left)
    // and text.
    struct TGauge
    {
        int max = 0, pos = 0;
        std::string text;
    };
    int powerGaugeMax = 0, powerGaugePos = 0, cpuGaugeMax = 0, cpuGaugePos = 0;
    std::string powerGaugeText, cpuGaugeText;
    TGauge calibrationGauge, bandwidthGauge, droneBayGauge;
};
TShipLabels ShowShip(const TFittedShip& ship, const Clock& clock);

// One label of the fitting view: its identifier, its text and whether it shows an overload.
struct TLabelRow
{
    std::string_view id;
    std::string text;
    bool over = false;
};
// The labels in the order the window and keelhaven-cli show them.
std::vector<TLabelRow> LabelRows(const TShipLabels& labels);

struct TPropertyRow
{
    std::string name;
    std::string value;
};
// The rows of the module property list for an item on a slot, computed on a scratch copy of the
// display ship so that no effect log changes.
std::vector<TPropertyRow> ShowModuleProperties(const TModule* item, const TCharacter* character, const TSlot* slot,
                                               const TFittedShip& displayShip);

inline constexpr std::string_view kNoCharacterEffects = "skill effects not applicable when no character is selected";
inline constexpr std::string_view kImportHint =
    "In order to use this application to its maximum potential, please import your EVE characters from the EVE "
    "Rosterkeep application. Please see the \"Rosterkeep\" menu to specify the Rosterkeep path, or for download "
    "instructions.";
// The effect log as the "Effects" page shows it: sections with a heading and their lines, each
// line with the slot it belongs to (TLogLine::slot); notes without lines come as sections too.
struct TEffectLogSection
{
    std::string heading;
    std::vector<TLogLine> lines;
};
std::vector<TEffectLogSection> EffectLogSections(const TFittedShip& ship, const TCharacter* character,
                                                 int characterListEntries);
// The same as one text, as the page and keelhaven-cli print it.
std::string ShowEffectLog(const TFittedShip& ship, const TCharacter* character, int characterListEntries);

} // namespace kh

#pragma once

#include "characters/character.h"
#include "engine/fit.h"
#include "engine/skill_effects.h"

#include <string>
#include <vector>

namespace kh {

// A module attribute after the character's skill effects and the ship type's bonuses. `ship`
// receives the log lines (when `log` is set; ship-type lines follow their own rule).
double ModuleValue(const TEffects* effects, TShip* ship, const TCharacter* character, const TSlot* slot, bool log,
                   double value, int code, const TModule* module);
void ApplyShipEffect(TShip& ship, const TEffect& effect, int level);
void ApplyStaticShipEffects(const TEffects* effects, const TCharacter* character, TShip& ship);
void ApplyShipTypeEffects(const TEffects* effects, const TCharacter* character, TShip& ship);

// The slot values, computed on `ship` (the ship of the computation that asks).
double CpuNeed(const TSlot& slot, TShip* ship);
double PowerNeed(const TSlot& slot, TShip* ship);
double CapacitorNeed(const TSlot& slot, TShip* ship);
double MaxRange(const TSlot& slot, TShip* ship);
double SpeedFactor(const TSlot& slot, TShip* ship);
// Whole milliseconds of one cycle (unset when the module has neither duration nor speed).
double CycleTime(const TSlot& slot, TShip* ship);

// Resets `ship` from `type` and applies the active modules, then skill and ship-type effects.
void ComputeShip(TShip& ship, const TShip* type, const TCharacter* character, const TEffects* effects,
                 std::array<std::array<TSlot, kSlotsPerRow>, kSlotRows>& slots);
void ApplyModule(TSlot& slot, TShip& ship);
// Adds a module's resistance reductions (above 0) to its layer's penalty lists, penalised.
void AddModuleResistances(const TModule& module, TShip& ship);
void LogModuleValues(TSlot& slot, TShip& ship);

// What the fitting view shows for a ship.
struct TShipLabels
{
    std::string hull, power, cpu, shield, armor, velocity, drones, capacitor, cargo, turrets, launchers, recharge,
        shieldRecharge, maxLockedTargets, scanResolution, maxTargetRange;
    std::string shieldEm, shieldThermal, shieldKinetic, shieldExplosive, armorEm, armorThermal, armorKinetic,
        armorExplosive;
    bool powerOver = false;
    bool cpuOver = false;
    // The power and CPU gauges: maximum, position and text.
    int powerGaugeMax = 0, powerGaugePos = 0, cpuGaugeMax = 0, cpuGaugePos = 0;
    std::string powerGaugeText, cpuGaugeText;
};
TShipLabels ShowShip(TShip& ship, const Clock& clock);

struct TPropertyRow
{
    std::string name;
    std::string value;
};
// The rows of the module property list for an item on a slot, computed on a scratch copy of the
// display ship so that no effect log changes.
std::vector<TPropertyRow> ShowModuleProperties(const TModule* item, const TCharacter* character, const TSlot* slot,
                                               const TShip& displayShip);

inline constexpr std::string_view kNoCharacterEffects = "skill effects not applicable when no character is selected";
inline constexpr std::string_view kImportHint =
    "In order to use this application to its maximum potential, please import your EVE characters from the EVE "
    "Rosterkeep application. Please see the \"Rosterkeep\" menu to specify the Rosterkeep path, or for download "
    "instructions.";
// The text of the effect log tab.
std::string ShowEffectLog(const TShip& ship, const TCharacter* character, int characterListEntries);

} // namespace kh

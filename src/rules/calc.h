#pragma once

#include "characters/character.h"
#include "rules/fit_content.h"
#include "rules/fitted_ship.h"
#include "rules/skill_effects.h"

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

// The slot values by the classic rules on `ship` (the ship of the computation that asks, with its
// character and skill effects). Reading them writes no log.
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
    double maxRange = kUnset; // a turret's optimal, a missile's flight range
    double speedFactor = kUnset;
    double cycleTime = kUnset;
    // Where the rules know them: a turret's falloff (m) and tracking (rad/s), a missile's
    // explosion radius (m) and velocity (m/s).
    double falloff = kUnset;
    double trackingSpeed = kUnset;
    double explosionRadius = kUnset;
    double explosionVelocity = kUnset;
};
TSlotValues SlotValues(const TSlot& slot, const TFittedShip& ship);

// The classic calculation's steps (TClassicRules puts them together): a switched-on module's
// changes to the ship, a module's resistances, the log of a module's values.
void ApplyModule(const TSlot& slot, TFittedShip& ship);
// Adds a module's resistance reductions (above 0) to its layer's penalty lists, penalised.
void AddModuleResistances(const TModule& module, TFittedShip& ship, const TSlot* slot = nullptr);
void LogModuleValues(const TSlot& slot, TFittedShip& ship);

// A resource gauge: filled with what is used of what the ship has (held at full when over), its
// text the share used ("84% used", "120% used").
void UsedGauge(double has, double used, int& max, int& pos, std::string& text);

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
// The rows of the module property list for an item on a slot by the classic rules, on the computed
// ship (no effect log changes).
std::vector<TPropertyRow> ClassicPropertyRows(const TModule* item, const TCharacter* character, const TSlot* slot,
                                              const TFittedShip& ship);

inline constexpr std::string_view kNoCharacterEffects = "skill effects not applicable when no character is selected";
inline constexpr std::string_view kImportHint =
    "In order to use this application to its maximum potential, please import your EVE characters from the EVE "
    "Rosterkeep application. Please see the \"Rosterkeep\" menu to specify the Rosterkeep path, or for download "
    "instructions.";
// A row of the effect page in columns, where the rules give their lines so: what changed (an
// attribute by its game name, a modifier by its source), the value in its unit, the internal name
// behind it; level 1 rows are the modifiers of the level 0 row before them.
struct TEffectRow
{
    std::string caption;
    std::string value;
    std::string detail;
    int level = 0;
    std::string line; // the row's line of the text form
};
// The effect log as the "Effects" page shows it: sections with a heading and their lines, each
// line with the slot it belongs to (TLogLine::slot), and the same in columns where the rules give
// them (else none); notes without lines come as sections too.
struct TEffectLogSection
{
    std::string heading;
    std::vector<TLogLine> lines;
    std::vector<TEffectRow> rows;
};
// The notes the effect page ends with when no character is chosen (the import hint when the
// character list has no pilot).
void AddNoCharacterNotes(std::vector<TEffectLogSection>& sections, int characterListEntries);
// The classic rules' page, from the logs the calculation kept on the ship.
std::vector<TEffectLogSection> ClassicEffectLogSections(const TFittedShip& ship, const TCharacter* character,
                                                        int characterListEntries);

} // namespace kh

#pragma once

#include "dogma/dogma_stats.h"
#include "rules/calc.h"
#include "rules/derived.h"
#include "rules/fitted_ship.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kh {

class TRules;

// Which modules run: those switched on (the fitting view), or those whose cycle runs (the
// capacitor simulation; the others switched on are online).
enum class TRunningModules : uint8_t
{
    SwitchedOn,
    Cycling,
    // Those set to repeat in the capacitor simulation, whether or not a cycle runs just now (what
    // its verdict counts).
    Repeating
};

// What a fit is computed from: its content and the character flying it (none: no skill is
// trained), and which of its modules run.
struct TFitInput
{
    const TShip* ship = nullptr;
    const TCharacter* character = nullptr;
    const TFitSlots* slots = nullptr;
    const TDroneBay* drones = nullptr;
    const TFitBody* body = nullptr;
    TRunningModules running = TRunningModules::SwitchedOn;
    // With Cycling: the slots whose cycles run.
    TSlotMask cycling{};
    // The character's trained skills as the game's rules take them (type ID and level), when read
    // already: a preview of many candidates reads them once (none: read from the character).
    const std::vector<std::pair<uint32_t, int>>* skillLevels = nullptr;
    // Only the fit's numbers are wanted (a preview): each slot's own values (range, tracking and
    // the like) may be left unset.
    bool numbersOnly = false;
};

// What the rules found for one slot, for the module and charge it held.
struct TSlotResult
{
    const TModule* module = nullptr;
    const TModule* charge = nullptr;
    // The state the rules settled: a second propulsion module, a cloak or a weapon without its
    // charge is held online however it was switched.
    TModuleState state = TModuleState::Offline;
    // Why the rules hold an active module online (empty: they do not).
    std::string heldOnline;
    TSlotValues values;
    // What a cycle takes or gives the capacitor (a booster's charge, a nosferatu's gain).
    TCapacitorUser capacitor;
};

// Used of what the ship has.
struct TUse
{
    double used = 0;
    double has = 0;
};

// One fit as a rule set computed it. Every view, export and command reads it; nothing changes it.
struct TFitResult
{
    TFitResult(const TRules& by, TDateTime now);
    TFitResult(const TFitResult&) = delete;
    TFitResult& operator=(const TFitResult&) = delete;
    virtual ~TFitResult() = default;

    // The rule set that computed it (kept alive with the result when it is shared), and for whom.
    const TRules* rules;
    std::shared_ptr<const TRules> keepRules;
    const TCharacter* character = nullptr;
    // The ship's values.
    TFittedShip ship;
    // Per slot, by its index (0..31).
    std::array<TSlotResult, kSlotCount> slots{};
    const TSlotResult& Slot(const TSlot& slot) const { return slots[static_cast<size_t>(slot.Index())]; }
    // The numbers players compare, for an even damage profile; ComputeDerived gives them for another.
    TDerived numbers;
    // Hit points and resistances (0..1) of shield, armor and hull, for the effective hit points of
    // any damage profile.
    std::array<double, 3> hitPoints{};
    std::array<std::array<double, 4>, 3> resistances{};
    // What the rules know of the fit's use of calibration, drone bandwidth and the drone bay, and the
    // drones in space against those the pilot controls (none where they do not say).
    std::optional<TUse> calibration, bandwidth, droneBay, dronesInSpace;
    // Of each stack of the bay (in the fit's order), how many fly: those launched, less those the
    // pilot does not control or the bandwidth does not carry. Empty where the rules fly every
    // launched drone; DronesInSpace reads it.
    std::vector<int> dronesFlying;
    int DronesInSpace(size_t stack, int launched) const
    {
        return stack < dronesFlying.size() ? dronesFlying[stack] : launched;
    }
    // What the fit puts over a limit.
    std::vector<TFitProblem> problems;
};

// A weapon of the fit as the Fit tab lists it: its slot, name (with its charge), reach ("12.3 +
// 8.1 km" for a turret's optimal and falloff, "45.0 km" for a missile's flight), how it meets a
// moving target (a turret's tracking, a missile's explosion) and its damage per second. Alike
// weapons (the same module and charge, reaching as far, doing as much) share a row: the count of
// them, the first one's slot and their damage together.
struct TWeaponRow
{
    int slot = -1;
    int count = 1;
    std::string name;
    std::string range;
    std::string application;
    std::string dps;
};
std::vector<TWeaponRow> WeaponRows(const TFitResult& result);

// A capacitor's verdict and its longer explanation.
struct TCapacitorTexts
{
    std::string verdict;
    std::string explanation;
};

// The capacitor verdict of a capacitor simulation over the modules set to repeat.
struct TRepeatingCapacitor
{
    double drain = 0; // units per second
    std::string verdict;
    std::string explanation;
    // The run behind the verdict, where the rules run the capacitor cycle by cycle, and the slots
    // whose cycles it counts.
    std::optional<TCapacitorRun> run;
    std::vector<int> counted;
};

// A rule set: computes fits. Two implement it: the classic rules and the game's.
class TRules : public std::enable_shared_from_this<TRules>
{
public:
    virtual ~TRules() = default;
    // The fit computed; `now` starts the capacitor curve of the result's ship.
    virtual std::shared_ptr<const TFitResult> Compute(const TFitInput& input, TDateTime now) const = 0;
    // The verdict over the modules set to repeat, `moment` being the fit computed with the modules
    // whose cycles run (its slots' values are theirs); `switchedOff` names what the auto-shutdown
    // refused.
    virtual TRepeatingCapacitor RepeatingCapacitor(const TFitInput& input, const TFitResult& moment,
                                                   const std::vector<int>& switchedOff) const = 0;
    // The verdict on the fit's capacitor, every module switched on running.
    virtual TCapacitorTexts CapacitorTexts(const TFitResult& result) const = 0;
    // Sets the ship a capacitor simulation starts from (and whose capacity it starts full at) from
    // the fit computed with the modules whose cycles run.
    virtual void StartSimulatedShip(TFittedShip& ship, const TFitResult& moment) const = 0;
    // Whether a module loads a charge.
    virtual bool LoadsCharge(const TModule& charge, const TModule& module) const = 0;
    // The property rows of an item (a fitted module or its charge, or one from a browser) on a slot.
    virtual std::vector<TPropertyRow> PropertyRows(const TFitResult& result, const TModule* item,
                                                   const TSlot* slot) const = 0;
    // The effect page: why each number is what it is.
    virtual std::vector<TEffectLogSection> EffectPage(const TFitResult& result, int characterListEntries) const = 0;
    // Whether a module's box offers online apart from active, and what the rules call a module
    // switched on whose box does not.
    virtual bool OffersOnline(const TModule& module) const = 0;
    // Whether a module can be overheated (a fourth state past active).
    virtual bool OffersOverload(const TModule& module) const = 0;
    virtual std::string_view OnCaption() const = 0;
};

// The game's module state for a slot: off is offline, on is active unless `online` holds it back or
// it is overheated.
TModuleState RequestedState(const TSlot& slot);

// Computes the numbers' effective hit points (for an even profile): the last step of each rule set.
void FinishResult(TFitResult& result);

// The capacitor verdict's "Module (slot number)" of each of the slots (0..31) that holds a module.
std::vector<std::string> SlotCaptions(const TFitResult& result, const std::vector<int>& indices);

// The property rows, the effect page and the labels of a computed fit, by the rules that computed it.
std::vector<TPropertyRow> PropertyRows(const TFitResult& result, const TModule* item, const TSlot* slot);
std::vector<TEffectLogSection> EffectLogSections(const TFitResult& result, int characterListEntries);
std::string ShowEffectLog(const TFitResult& result, int characterListEntries);
TShipLabels ShowShip(const TFitResult& result, const Clock& clock);
TCapacitorTexts CapacitorTexts(const TFitResult& result);
// The numbers players compare for a damage profile.
TDerived ComputeDerived(const TFitResult& result, const TDamageProfile& profile = {});
// A module is installed and not held online, its cycle time is known and, if it takes charges, one
// is loaded.
bool CanActivate(const TSlot& slot, const TFitResult& result);

} // namespace kh

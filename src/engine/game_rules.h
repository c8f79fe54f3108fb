#pragma once

#include "dogma/dogma_stats.h"
#include "engine/calc.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kh {

// A fit as the game's rules computed it, with what the views read beyond the ship's attributes:
// the numbers players compare, the capacitor run and, per slot, the module's values.
struct TGameFit
{
    TGameFit(const TDogmaData& data, const TDogmaFitInput& input) : fit(data, input) {}

    TDogmaFit fit;
    TDogmaStats stats;
    TCapacitorRun capacitor;
    // The slots (0..31) whose cycles the capacitor run counts.
    std::vector<int> capacitorCounted;
    // Drones the fit launched; the rules fly no more than the pilot controls.
    int dronesAsked = 0;
    struct TGameSlot
    {
        // What the values were computed for.
        const TModule* module = nullptr;
        const TModule* charge = nullptr;
        int32_t input = -1; // the module's index in the fit's input
        TModuleState state = TModuleState::Offline;
        TSlotValues values;
        TCapacitorUser capacitor; // what it takes or gives each cycle
    };
    std::array<TGameSlot, kSlotCount> slots{};

    // What was computed for the slot, when it was computed for what the slot holds.
    const TGameSlot* SlotOf(const TSlot& slot) const;
    // The slot's values when they were computed for what it holds.
    const TSlotValues* ValuesOf(const TSlot& slot) const;
};

// The game's module state for a slot: off is offline, on is active when the module can be
// activated and `online` does not hold it back, else online.
TModuleState RequestedState(const TSlot& slot);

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

// What the game's rules compute a fit from: the ship type, the character's skill levels by type,
// the slots' modules, charges and rigs in their states and the drones in the bay (those launched
// take part). No character: no skill is trained.
// With Cycling, `cycling` says which slots' cycles run.
TDogmaFitInput GameFitInput(const TShip& type, const TCharacter* character, const TFit::TSlots& slots,
                            const TDroneBay& drones = {}, TRunningModules running = TRunningModules::SwitchedOn,
                            const TSlotMask& cycling = {});

// Whether the game's rules compute a ship of this type (they are given and know it); otherwise the
// classic rules do.
bool ComputedByGameRules(const TDogmaData* rules, const TShip* type);

// Computes the fit by the game's rules and writes the result on `ship` (already assigned from
// `type`) and the slots: the ship's attributes, resistances, fitting use, the slots' cycle and
// capacitor use; the classic effect logs are emptied, the effect page reads `ship.gameFit`.
void ApplyGameRules(const TDogmaData& rules, TFittedShip& ship, const TShip& type, const TCharacter* character,
                    TFit::TSlots& slots, const TDroneBay& drones = {},
                    TRunningModules running = TRunningModules::SwitchedOn, const TSlotMask& cycling = {});

// The capacitor of a fit with the modules `running` names active and the others switched on
// online, by the capacitor run; `counted` gets the slots (0..31) whose cycles it counts.
TCapacitorRun GameCapacitor(const TDogmaData& rules, const TShip& type, const TCharacter* character,
                            const TFit::TSlots& slots, const TDroneBay& drones, TRunningModules running,
                            std::vector<int>* counted = nullptr);

// "Module (slot number)" of each of the slots (0..31) that holds a module, as the capacitor's
// explanation names them.
std::vector<std::string> SlotCaptions(const TFit::TSlots& slots, const std::vector<int>& indices);

// The state a slot's module is in on a computed ship: the one the rules settled (a second
// propulsion module, a cloak or a weapon without its charge is held online), or for the classic
// rules the switch's.
TModuleState SettledState(const TFittedShip& ship, const TSlot& slot);
// Why the rules hold an active module online (empty: they do not).
std::string HeldOnlineReason(const TFittedShip& ship, const TSlot& slot);

// Whether the game's rules let a module be activated (beyond online): a module the rules do not
// know, or no rules, cannot be told apart and counts as one that can.
bool ActivatableByRules(const TDogmaData* rules, const TModule& module);

// Whether a module loads a charge: by the game's rules when they are given and know both, else
// by the classic weapon class and size.
bool ChargeFitsModule(const TDogmaData* rules, const TModule& charge, const TModule& module);

// The effect page of a fit the game's rules computed: for the ship and each fitted item, every
// attribute a modifier changed and how (ExplainLines), each line with its slot.
std::vector<TEffectLogSection> GameEffectLogSections(const TGameFit& game);

} // namespace kh

#pragma once

#include "dogma/dogma_applied.h"
#include "dogma/dogma_stats.h"
#include "rules/rules.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kh {

// A tactical destroyer's modes: the game keeps them as types of a group of their own, named after
// their ship ("Jackdaw Propulsion Mode"); in the order of their type IDs. None for other ships.
std::vector<const TDogmaType*> ShipModes(const TDogmaData& data, std::string_view shipName);
// A mode as a player picks it beside its ship's name: "Propulsion" of "Jackdaw Propulsion Mode".
std::string ModeCaption(std::string_view modeName, std::string_view shipName);
// Whether a hull is built of subsystems (a strategic cruiser).
bool TakesSubsystems(const TDogmaData& data, uint32_t shipTypeID);
// The mode a ship starts in: its defense mode (where peers start an imported fit), else its first.
const TDogmaType* DefaultMode(const TDogmaData& data, std::string_view shipName);

// The damage dealers of a fit the game's rules computed, for what they apply to targets; none for
// a fit of the classic rules (they know no application).
std::optional<TDamageDealers> DamageDealersOf(const TFitResult& result);
// The dogma fit behind a result of the game's rules (its input settled), or none.
const TDogmaFit* DogmaFitOf(const TFitResult& result);

// The game's rules behind the rules interface: the fit computed from the game's dogma data, its
// states settled, its numbers, the capacitor run and the fitting problems.
class TGameRules final : public TRules
{
public:
    // `effects` are the classic skill effects, for the property rows of an item the game's data
    // has not computed on the fit (one offered in a browser).
    TGameRules(const TDogmaData& data, const TEffects* effects) : data_(data), effects_(effects) {}

    // Whether they compute a ship of this type (the game's data knows it).
    bool Computes(const TShip* ship) const;

    std::shared_ptr<const TFitResult> Compute(const TFitInput& input, TDateTime now) const override;
    TRepeatingCapacitor RepeatingCapacitor(const TFitInput& input, const TFitResult& moment,
                                           const std::vector<int>& switchedOff) const override;
    TCapacitorTexts CapacitorTexts(const TFitResult& result) const override;
    // The game's simulation starts full at the fit's capacity (skills and modules included), so that
    // the first cycles take their share of it.
    void StartSimulatedShip(TFittedShip& ship, const TFitResult& moment) const override
    {
        ship.TakeValues(moment.ship);
        ship.velocityNow = moment.ship.velocityNow;
    }
    bool LoadsCharge(const TModule& charge, const TModule& module) const override;
    std::vector<TPropertyRow> PropertyRows(const TFitResult& result, const TModule* item,
                                           const TSlot* slot) const override;
    std::vector<TEffectLogSection> EffectPage(const TFitResult& result, int characterListEntries) const override;
    bool OffersOnline(const TModule& module) const override;
    bool OffersOverload(const TModule& module) const override;
    std::string_view OnCaption() const override { return "module online"; }

    const TDogmaData& Data() const { return data_; }

private:
    const TDogmaData& data_;
    const TEffects* effects_;
};

// The rules a ship is computed by: the game's when they are given and know it, else the classic.
const TRules& RulesFor(const TRules& classic, const TGameRules* game, const TShip* ship);

// What the game's rules compute a fit from: the ship type, the character's skill levels by type,
// the slots' modules, charges and rigs in their states and the drones in the bay (those launched
// take part). No character: no skill is trained.
TDogmaFitInput GameFitInput(const TFitInput& input);
// The character's trained skills as the game's rules take them: type ID and level, those at 0
// left out (none: no character).
std::vector<std::pair<uint32_t, int>> GameSkillLevels(const TCharacter* character);
// Whether a fit is computed with its pilot's implants: it has none of its own and the pilot has.
bool PilotImplants(const TFitInput& input);

// Whether the game's rules let a module be activated (beyond online): a module the rules do not
// know, or no rules, cannot be told apart and counts as one that can.
bool ActivatableByRules(const TDogmaData* rules, const TModule& module);

// Whether a module loads a charge: by the game's rules when they are given and know both, else
// by the classic weapon class and size.
bool ChargeFitsModule(const TDogmaData* rules, const TModule& charge, const TModule& module);

} // namespace kh

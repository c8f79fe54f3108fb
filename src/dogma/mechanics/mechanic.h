#pragma once

// The mechanics the game's data leaves out of its modifiers, one file each, named by the effect
// they stand for (dNNNN_name) or, for what no effect carries, by what they do. Each states its
// modifiers on the ship, whether they stack with a penalty, and what happens should the data one
// day carry modifiers of its own for them: the mechanic's replace them (the table notes it when it
// is read), never both. A mechanic stands for its effect in one of two ways: modifiers on the ship
// from each item carrying the effect, added as a fit is computed, or modifiers added to the
// effect's own when the table is read (and a modifier the table files under the wrong attribute is
// moved then).

#include "dogma/dogma_fit.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kh {

struct TMechanicModifier
{
    uint16_t attribute = 0; // the ship's attribute it changes (the game's ID)
    TDogmaOperation operation = TDogmaOperation::Add;
    TAppliedModifier::TKind kind = TAppliedModifier::TKind::Attribute;
    uint16_t sourceAttribute = 0; // the item's attribute that gives the amount (the game's ID)
    double constant = 0;          // the amount of a Constant modifier
    bool stackingPenalised = false;
};

// A modifier in the table's own terms, added to the effect's when the table is read: for skill
// effects the data publishes without the modifiers the game applies.
struct TMechanicEffectModifier
{
    TDogmaDomain domain = TDogmaDomain::Ship;
    TDogmaFunction function = TDogmaFunction::Item;
    uint16_t modified = 0; // the game's attribute IDs
    uint16_t modifying = 0;
    TDogmaOperation operation = TDogmaOperation::PostPercent;
    int32_t filter = -1; // the group or required skill (-1: the skill carrying the effect)
};

// One of the game's command burst buffs: what it raises on the ships it reaches, by the percent the
// burst module gives it. `function` is Item for the ship's own attributes, LocationRequiredSkill
// or LocationGroup for its modules that require one of `filters` (skills) or are of one of them
// (groups).
struct TWarfareBuff
{
    int32_t id = 0; // as the charges name it (warfareBuffNID)
    std::string_view name;
    TDogmaFunction function = TDogmaFunction::Item;
    std::span<const uint16_t> attributes = {}; // the game's IDs
    std::span<const int32_t> filters = {};
};

struct TMechanic
{
    std::string_view name;
    // The effect an item carries that calls for the mechanic (the game's ID), 0 for every item of
    // `kind`.
    uint16_t effect = 0;
    TItemKind kind = TItemKind::Module;
    // The least state a module works it in (fitted is offline; drones count when launched).
    TModuleState state = TModuleState::Offline;
    // Whether it works on every item of its kind, carrying the effect or not (the fitting load of
    // an online module, which a few modules lack the effect for).
    bool appliesToEveryItem = false;
    std::span<const TMechanicModifier> modifiers = {};
    // Modifiers the effect gets when the table is read (stacking as the table's own do).
    std::span<const TMechanicEffectModifier> effectModifiers = {};
    // A modifier the data files under the wrong attribute, moved to the one the game applies it to
    // (both the game's IDs); none when `retargetFrom` is 0.
    uint16_t retargetFrom = 0, retargetTo = 0;
    // Attributes of the ship whose multipliers stack without a penalty, whatever the table says
    // (the game's IDs).
    std::span<const uint16_t> unpenalised = {};
    // The buffs of command bursts it gives.
    std::span<const TWarfareBuff> buffs = {};
};

// Every mechanic.
std::span<const TMechanic* const> Mechanics();
// The mechanic standing for an effect (the game's ID), or none.
const TMechanic* MechanicOfEffect(uint16_t effectID);
// Whether a mechanic of the registry lets the multipliers of an attribute (the game's ID) stack
// without a penalty.
bool StacksWithoutPenalty(uint16_t attributeID);

// The mechanics of each file.
extern const TMechanic kOnlineFittingLoad;
extern const TMechanic kLauncherFitted;
extern const TMechanic kTurretFitted;
extern const TMechanic kMicrowarpdrive;
extern const TMechanic kAfterburner;
extern const TMechanic kArmorRigDrawback;
extern const TMechanic kRigCalibration;
extern const TMechanic kDroneBandwidth;
extern const TMechanic kMissileEmDamageBonus;
extern const TMechanic kMissileExplosiveDamageBonus;
extern const TMechanic kMissileThermalDamageBonus;
extern const TMechanic kMissileKineticDamageBonus;
extern const TMechanic kDroneDamageBonus;
extern const TMechanic kSelfRateOfFire;
extern const TMechanic kSlotModifier;
extern const TMechanic kHardpointModifier;
extern const TMechanic kSpoolUp;
extern const TMechanic kHullResistanceStacking;
extern const TMechanic kAdaptiveArmorHardener;
extern const TMechanic kCommandBursts;
// The labels of the mechanics and their buffs, numbered from 1 (0: none), for the records of a fit.
uint16_t MechanicLabelOf(std::string_view name);
std::string_view MechanicLabel(uint16_t number);
// The buff of that ID, or none.
const TWarfareBuff* WarfareBuff(int32_t id);

// A reactive armor hardener that runs adapts, cycle after cycle, to the damage the ship takes
// (`profile`: em, thermal, kinetic, explosive): the resonances it settles at, averaged over the
// cycles it then repeats, become its own values in the input.
void AdaptArmorHardeners(const TDogmaData& data, TDogmaFitInput& input, const std::array<double, 4>& profile);

} // namespace kh

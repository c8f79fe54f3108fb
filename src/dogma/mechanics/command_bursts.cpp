/*
 * Describes the bonuses of command bursts as a constant table, because they have to be supplied in
 * code. Each entry ties a buff's ID to the attributes it changes and, where it reaches modules
 * instead of the ship, to the skills or groups that select them. The arrays of IDs and attributes
 * come first because the table's entries refer to them. The table leaves here in two ways: whole,
 * as part of the kCommandBursts mechanic for active modules, and one entry at a time through
 * WarfareBuff. The strength of a buff is not kept here; it comes from the burst module.
 */
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

#include <algorithm>
#include <array>

namespace kh {

namespace {

using namespace game::attr;
using F = TDogmaFunction;

// Skills and groups the buffs reach modules by (the game's IDs).
constexpr int32_t kAfterburner = 3450, kHighSpeedManeuvering = 3454, kShieldOperation = 3416,
                  kShieldEmissionSystems = 3422, kCapitalShieldOperation = 21802, kCapitalShieldEmissionSystems = 24571,
                  kRepairSystems = 3393, kRemoteArmorRepairSystems = 16069, kCapitalRepairSystems = 21803,
                  kCapitalRemoteArmorRepairSystems = 24568, kMining = 3386, kIceHarvesting = 16281,
                  kGasCloudHarvesting = 25544;
// These are group IDs, while the ones above are skill type IDs. Both are plain int32_t, so the
// compiler does not notice a mix-up: groups belong in filters used with LocationGroup, skills in
// those used with LocationRequiredSkill.
constexpr int32_t kWarpScrambler = 52, kStasisWeb = 65, kEcm = 201, kSensorDampener = 208, kWeaponDisruptor = 291,
                  kTargetPainter = 379;

// Filter for Active Shielding: modules requiring any of these skills are meant, so local and
// remote shield modules, capital ones included, are covered by one buff.
constexpr int32_t kShieldSkills[] = {kShieldOperation, kShieldEmissionSystems, kCapitalShieldOperation,
                                     kCapitalShieldEmissionSystems};
// The armor counterpart, used by Rapid Repair with the same attributes.
constexpr int32_t kArmorSkills[] = {kRepairSystems, kRemoteArmorRepairSystems, kCapitalRepairSystems,
                                    kCapitalRemoteArmorRepairSystems};
constexpr int32_t kPropulsionSkills[] = {kAfterburner, kHighSpeedManeuvering};
// Shared by the three mining buffs, 23, 24 and 25, so a skill added here widens all of them.
constexpr int32_t kMiningSkills[] = {kMining, kIceHarvesting, kGasCloudHarvesting};
// Interdiction Maneuvers picks its modules by group and changes only their range.
constexpr int32_t kTackleGroups[] = {kWarpScrambler, kStasisWeb};
// Electronic Superiority changes both range and falloff of these groups, unlike the tackle buff.
constexpr int32_t kEwarGroups[] = {kEcm, kSensorDampener, kWeaponDisruptor, kTargetPainter};

// Harmonizing covers all four damage kinds with one buff, so every resonance gets the same
// percentage. Resonance is the share of damage let through, where 1 means no resistance, so a
// better resistance needs a negative percentage.
constexpr uint16_t kShieldResonances[] = {kShieldEmDamageResonance, kShieldThermalDamageResonance,
                                          kShieldKineticDamageResonance, kShieldExplosiveDamageResonance};
constexpr uint16_t kArmorResonances[] = {kArmorEmDamageResonance, kArmorThermalDamageResonance,
                                         kArmorKineticDamageResonance, kArmorExplosiveDamageResonance};
// Shared by Active Shielding, Rapid Repair and Mining Laser Optimization. Both attributes are
// better when lower: at -10 percent, a cycle of 5000 ms becomes 4500 ms.
constexpr uint16_t kCycleAndCapacitor[] = {kCapacitorNeed, kDuration};
// All four sensor types are listed, so the buff works whichever one the ship uses.
constexpr uint16_t kSensorStrengths[] = {kScanGravimetricStrength, kScanLadarStrength, kScanMagnetometricStrength,
                                         kScanRadarStrength};
// Buff 19 carries these apart from the sensor strengths of buff 18, as each ID has a percentage of
// its own.
constexpr uint16_t kElectronicResistances[] = {kSensorDampenerResistance, kWeaponDisruptionResistance};

// Buffs on a single attribute still need an array, since the table's attributes field takes a
// list.
constexpr uint16_t kShieldCapacityOnly[] = {kShieldCapacity};
constexpr uint16_t kArmorHpOnly[] = {kArmorHP};
constexpr uint16_t kScanResolutionOnly[] = {kScanResolution};
constexpr uint16_t kTargetRangeOnly[] = {kMaxTargetRange};
constexpr uint16_t kSignatureOnly[] = {kSignatureRadius};
constexpr uint16_t kAgilityOnly[] = {kAgility};
constexpr uint16_t kSpeedFactorOnly[] = {kSpeedFactor};
constexpr uint16_t kRangeOnly[] = {kMaxRange};
constexpr uint16_t kRangeAndFalloff[] = {kMaxRange, kFalloffEffectiveness};
// Buff 23 lengthens the survey scan range along with the mining range.
constexpr uint16_t kMiningRanges[] = {kMaxRange, kSurveyScanRange};
constexpr uint16_t kVolatilityOnly[] = {kCrystalVolatilityChance};

// The buffs a burst charge names (its warfareBuffNID), each raising what it names by the burst
// module's warfareBuffNValue percent; the table of the game has no modifiers for them.
constexpr TWarfareBuff kBuffs[] = {
    {.id = 10, .name = "command burst: Shield Harmonizing", .attributes = kShieldResonances},
    {.id = 11,
     .name = "command burst: Active Shielding",
     .function = F::LocationRequiredSkill,
     .attributes = kCycleAndCapacitor,
     .filters = kShieldSkills},
    {.id = 12, .name = "command burst: Shield Extension", .attributes = kShieldCapacityOnly},
    {.id = 13, .name = "command burst: Armor Energizing", .attributes = kArmorResonances},
    {.id = 14,
     .name = "command burst: Rapid Repair",
     .function = F::LocationRequiredSkill,
     .attributes = kCycleAndCapacitor,
     .filters = kArmorSkills},
    {.id = 15, .name = "command burst: Armor Reinforcement", .attributes = kArmorHpOnly},
    {.id = 16, .name = "command burst: Sensor Optimization (scan resolution)", .attributes = kScanResolutionOnly},
    {.id = 17,
     .name = "command burst: Electronic Superiority",
     .function = F::LocationGroup,
     .attributes = kRangeAndFalloff,
     .filters = kEwarGroups},
    {.id = 18, .name = "command burst: Electronic Hardening (sensor strength)", .attributes = kSensorStrengths},
    {.id = 19, .name = "command burst: Electronic Hardening (resistances)", .attributes = kElectronicResistances},
    {.id = 20, .name = "command burst: Evasive Maneuvers (signature)", .attributes = kSignatureOnly},
    {.id = 21,
     .name = "command burst: Interdiction Maneuvers",
     .function = F::LocationGroup,
     .attributes = kRangeOnly,
     .filters = kTackleGroups},
    {.id = 22,
     .name = "command burst: Rapid Deployment",
     .function = F::LocationRequiredSkill,
     .attributes = kSpeedFactorOnly,
     .filters = kPropulsionSkills},
    {.id = 23,
     .name = "command burst: Mining Laser Field Enhancement",
     .function = F::LocationRequiredSkill,
     .attributes = kMiningRanges,
     .filters = kMiningSkills},
    {.id = 24,
     .name = "command burst: Mining Laser Optimization",
     .function = F::LocationRequiredSkill,
     .attributes = kCycleAndCapacitor,
     .filters = kMiningSkills},
    {.id = 25,
     .name = "command burst: Mining Equipment Preservation",
     .function = F::LocationRequiredSkill,
     .attributes = kVolatilityOnly,
     .filters = kMiningSkills},
    {.id = 26, .name = "command burst: Sensor Optimization (targeting range)", .attributes = kTargetRangeOnly},
    {.id = 60, .name = "command burst: Evasive Maneuvers (agility)", .attributes = kAgilityOnly},
};

} // namespace

// A command burst that runs with a charge gives the buffs its charge names to the fleet around it,
// its own ship among them: here the own ship's share (the fleet's comes with fleets). Each buff
// stacks with the modules' bonuses of the same kind, with the penalty.
const TMechanic kCommandBursts{.name = "command bursts", .state = TModuleState::Active, .buffs = kBuffs};

// Finds the buff a charge names by its ID. An ID not in the table gives null, which callers must
// check. The pointer refers to the constant table, so it stays valid for the whole run and must
// not be freed.
const TWarfareBuff* WarfareBuff(int32_t id)
{
    // A linear search, so the entries need no order; if an ID appeared twice, the first would win.
    const auto it =
        std::find_if(std::begin(kBuffs), std::end(kBuffs), [&](const TWarfareBuff& b) { return b.id == id; });
    return it == std::end(kBuffs) ? nullptr : it;
}

} // namespace kh

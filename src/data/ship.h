#pragma once

#include "common/datetime.h"
#include "common/keyed_list.h"
#include "common/unset.h"
#include "data/effects.h"
#include "data/ship_attributes.h"
#include "data/skills.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// One line of a ship's effect log, with the index (0..23) of the fitting slot it belongs to, or -1.
struct TLogLine
{
    std::string text;
    int slot = -1;
};
using TEffectLog = std::vector<TLogLine>;

// The eight resistances, in the order of the ship's penalty lists.
enum TResistanceKind : uint8_t
{
    rkArmorExplosive,
    rkArmorKinetic,
    rkArmorEm,
    rkArmorThermal,
    rkShieldExplosive,
    rkShieldKinetic,
    rkShieldEm,
    rkShieldThermal,
};
inline constexpr int kResistanceKindCount = 8;
// The base resonance attribute name of a resistance kind (e.g. "armorEmDamageResonance").
std::string_view ResonanceName(TResistanceKind kind);

inline constexpr uint8_t kRaceAmarr = 0, kRaceGallente = 1, kRaceMinmatar = 2, kRaceCaldari = 3, kRaceOther = 5,
                         kRaceNone = 6;
// The race code's own bits; the high bit marks something else in the data of old.
inline constexpr int kRaceCodeBits = 0x7F;

// What a ship type and a fitted ship both have: the identity and every attribute value. A type
// holds the data's values (and leaves what only a fit uses, such as the power used, at its
// default); a fitted ship holds them as its fit's calculation changed them.
class TShipValues
{
public:
    int32_t typeID = 0;
    std::string typeName;
    std::string groupName;
    int32_t groupID = 0;
    int32_t hiSlots = 0;
    int32_t medSlots = 0;
    int32_t lowSlots = 0;
    int32_t rigSlots = 0;
    uint8_t race = kRaceNone;
    double hp = kUnset;
    double agility = kUnset;
    double powerOutput = kUnset;
    double cpuOutput = kUnset;
    double powerUsed = 0;
    double cpuUsed = 0;
    double shieldNow = kUnset;
    double armorHP = kUnset;
    double velocityNow = kUnset;
#define KH_DECLARE(member) double member = kUnset;
    KH_SHIP_DOUBLE_ATTRIBUTES(KH_DECLARE)
#undef KH_DECLARE
    double shieldCapacity = 0;
    double capacitorCapacity = kUnset;
    int32_t basePrice = kUnsetWhole;
    double velocityFactor = 0;
#define KH_DECLARE(member) double member = kUnset;
    KH_SHIP_RESONANCES(KH_DECLARE)
#undef KH_DECLARE

    double& BaseResonance(TResistanceKind kind);
    double BaseResonance(TResistanceKind kind) const;

    // Every Double attribute by name, in declaration order.
    struct DoubleAttribute
    {
        std::string_view name;
        double TShipValues::*member;
    };
    static const std::vector<DoubleAttribute>& DoubleAttributes();
    static double TShipValues::*FindDoubleAttribute(std::string_view name);

protected:
    TShipValues() = default;
    TShipValues(const TShipValues&) = default;
    TShipValues& operator=(const TShipValues&) = default;
    ~TShipValues() = default;
};

// A ship type of the data, read-only once its list is loaded: its values, description, required
// skills and the bonuses of its own (ship-type effects).
class TShip : public TShipValues
{
public:
    TShip() = default;
    TShip(const TShip&) = delete;
    TShip& operator=(const TShip&) = delete;

    std::string description;
    TRequiredSkills requiredSkills;
    std::vector<std::unique_ptr<TEffect>> shipTypeEffects;

    // The resistance (0.25 = 25 %) of a kind, of the type unfitted: 1 - its base resonance.
    double ResistanceOfType(TResistanceKind kind) const;
};

// "Amarr", "Gallente", "Minmatar", "Caldari", "Jove" by the low seven bits; else "unknown".
std::string_view RaceName(int code);
// A ship's race as its property rows and the comparer show it: the four empires by name,
// "Unknown" for another race, empty for none.
std::string_view RaceCaption(uint8_t race);

// Every ship type, keyed by name (case-insensitive), in file order.
class TShipList : public TKeyedList<TShip>
{
public:
    std::vector<std::string> categories; // distinct group names, sorted
    bool loaded = false;
    int32_t shipsVersion = 0;
    int32_t shipEffectsVersion = 0;
    const TBaseSkillSet* skills = nullptr;
    std::vector<std::string> missedAttributes;

    // Reads the ship data text and then the ship-effects text; the types are read-only after.
    void Load(std::string_view shipData, std::string_view shipEffects);
    const TShip* FindByName(std::string_view name) const;
    const TShip* FindByTypeID(int32_t id) const;
};

} // namespace kh

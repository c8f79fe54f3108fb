#pragma once

#include "common/unset.h"
#include "data/weapon_class.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

class TModule;

// Attribute codes: what an effect changes.
enum TAttributeCode : uint8_t
{
    acCpuOutput = 0,
    acPowerOutput = 1,
    acShieldCapacity = 2,
    acCapacitorCapacity = 3,
    acArmorHP = 4,
    acHullHP = 5,
    acCapacitorRecharge = 6,
    acShieldRecharge = 7,
    acVelocity = 8,
    acCargo = 9,
    acSignatureRadius = 10,
    acTargetRange = 11,
    acAgility = 12,
    acMaxTargetRange = 13,
    acCpuNeed = 14,
    acPowerNeed = 15,
    acCapacitorNeed = 16,
    acUnknown = 17,
    acOptimalRange = 18,
    acTrackingSpeed = 19,
    acDamage = 20,
    acRateOfFire = 21,
    acDrones = 22,
    acMissileVelocity = 23,
    acKineticMissileDamage = 24,
    acMiningAmount = 25,
    acMiningSpeed = 26,
    acArmorResist = 27,
    acShieldBoost = 28,
    acDuration = 29,
    acDamageMultiplier = 30,
    acSpeedBoost = 31,
    acShieldEm = 32,
    acShieldThermal = 33,
    acShieldKinetic = 34,
    acShieldExplosive = 35,
    acArmorEm = 36,
    acArmorThermal = 37,
    acArmorKinetic = 38,
    acArmorExplosive = 39,
    acShieldBoostCap = 40,
    acArmorRepairCap = 41,
    acArmorRepairDuration = 42,
    acArmorRepairAmount = 43,
    acCloakCpu = 44,
    acWarpStrength = 45,
};

inline constexpr int kAttributeCodeCount = 46;

// The display name of a code; "unknown" for codes without one.
std::string_view AttributeDisplayName(int code);
// The internal name of every code 0-45 (the display name where there is one).
std::string_view AttributeCodeName(int code);

// Effect scopes.
enum TEffectScope : uint8_t
{
    esDynamicModules = 0,
    esStaticModules = 1,
    esStaticShip = 2,
    esShipType = 3,
};

// One effect: raises or lowers one attribute by an amount per trained level of a skill.
class TEffect
{
public:
    double Value = kUnset;
    std::string SkillName;
    bool IsAbsolute = false;
    std::vector<const TModule*> AffectedModules; // not owned
    double BaseValue = 0;
    uint8_t Attribute = acUnknown;
    uint8_t Scope = esDynamicModules;
    std::string TypeName;
    std::string AffectedText;
    uint8_t SizeClass = kSizeAny;
    uint8_t WeaponClass = kWeaponNone;
    bool NoSkill = false;

    double EffectiveValue() const { return Value + BaseValue; }
    // Copies the effect's description and appends the other's affected modules to its own.
    void Assign(const TEffect& other);
    // Whether the module is one of the affected modules: every calculation asks this for every
    // module, so a loaded effect looks it up in a sorted copy of the list (IndexAffected), and one
    // whose list has grown since goes through the list. Asking changes nothing: the batch's threads
    // share the effects.
    bool Affects(const TModule* module) const;
    // Makes the sorted copy; the loaders call it once the list is complete.
    void IndexAffected();

private:
    std::vector<const TModule*> sortedAffected_;
};

// Fills a ship-type effect from its type name (e.g. "RoF_Hybrid_L").
void ParseTypeName(TEffect& effect, std::string_view typeName, std::string_view valueText);

// value + level * amount for absolute effects; value * (level * amount / 100 + 1) otherwise.
double ApplyEffect(const TEffect& effect, double level, double value);

// One resistance modifier: a fraction (0.25 = 25 %) and the module type that gives it.
struct TModifierObject
{
    double Value = 0;
    const TModule* Source = nullptr;
    bool Penalised = false;
};

// The resistance modifiers of one resistance; modules' modifiers are stacking-penalised.
class TPenaltyList
{
public:
    // value/100 when value > 1, else value; penalised exactly when a source is given.
    void AddModifier(const TModule* source, double value);

    // The resulting resistance (0.25 = 25 %) for a base resonance, and how the stacking came about
    // ("base=..., stack penalty: ..."; empty without modifiers).
    struct TStacking
    {
        double resistance = 0;
        std::string description;
    };
    TStacking Stack(double base) const;
    double Resistance(double base) const { return Stack(base).resistance; }
    std::string Describe(double base) const { return Stack(base).description; }
    // Empties the list and copies every modifier of the other.
    void AssignList(const TPenaltyList& other);

    size_t Count() const { return items_.size(); }
    const TModifierObject& Item(size_t i) const { return items_[i]; }
    void Clear() { items_.clear(); }

private:
    std::vector<TModifierObject> items_;
};

// The template of a logged change (two or three "%s" arguments).
std::string_view ChangeText(int code);
// The one-line description of an effect.
std::string BonusText(const TEffect& effect);

} // namespace kh

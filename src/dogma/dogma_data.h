#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

struct TMechanic;

// The game's published rules as the converters compile them (data/dogma.bin): every attribute
// definition, the effects the kept types carry with their modifiers, the groups, and the types
// (ships, modules and rigs, charges, skills, drones, the character) with their attribute values
// and effects.
//
// The file is one zlib stream of little-endian records:
//   "KHDOGMA\0", u32 version, text data version        (text: u16 length, UTF-8 bytes)
//   u32 n, n × attribute: u16 id, f64 default, u8 flags (1 stackable, 2 high is good, 4 published),
//                         u16 capping attribute id (0: none), u8 unit, text name, text display name
//   u32 n, n × effect:    u16 id, u8 category, u8 flags (1 offensive, 2 assistance),
//                         u16 duration, discharge, range, falloff, tracking attribute ids, text name,
//                         u16 m, m × modifier: u8 domain, u8 function, u16 modified attribute id,
//                         u16 modifying attribute id, i8 operation, i32 group or skill filter
//   u32 n, n × group:     u32 id, u32 category, text name
//   u32 n, n × type:      u32 id, u32 group, u32 category, u8 published, text name,
//                         u16 a, a × (u16 attribute id, f64 value), u16 e, e × (u16 effect id, u8 default)

inline constexpr uint32_t kDogmaFileVersion = 2;

// An attribute's value as a whole number (toward zero), within the range asked for: a table's
// values are doubles and may be anything.
inline int64_t WholeValue(double v, int64_t lowest, int64_t highest)
{
    if (!(v >= static_cast<double>(lowest))) // NaN too
        return lowest;
    if (v >= static_cast<double>(highest))
        return highest;
    return static_cast<int64_t>(v);
}
inline constexpr uint16_t kNoAttribute = 0xFFFF; // a dense attribute index that names none
inline constexpr uint16_t kNoEffect = 0xFFFF;    // a dense effect index that names none

// Where a modifier finds what it changes.
enum class TDogmaDomain : uint8_t
{
    Self,      // the item carrying the effect
    Ship,      // the ship
    Character, // the pilot
    Other,     // a module's charge, a charge's module
    Target,    // an item the effect is projected on (not part of one's own fit)
    Structure,
    Unknown
};

enum class TDogmaFunction : uint8_t
{
    Item,                  // the one item of the domain
    Location,              // every item located in the domain
    LocationGroup,         // ... of a group
    LocationRequiredSkill, // ... that requires a skill
    OwnerRequiredSkill     // every item the pilot owns (charges, drones) that requires a skill
};

// The game's operations, in the order they apply.
enum class TDogmaOperation : int8_t
{
    PreAssign = -1,
    PreMultiply = 0,
    PreDivide = 1,
    Add = 2,
    Subtract = 3,
    PostMultiply = 4,
    PostDivide = 5,
    PostPercent = 6,
    PostAssign = 7,
    SkillPoints = 9 // training only; fits ignore it
};

// Effect categories, which a module's state switches on.
enum class TEffectCategory : uint8_t
{
    Passive = 0,
    Active = 1,
    Target = 2,
    Area = 3,
    Online = 4,
    Overload = 5,
    Dungeon = 6,
    System = 7
};

// Categories of types the rules tell apart.
inline constexpr uint32_t kCategoryCharacter = 1;
inline constexpr uint32_t kCategoryShip = 6;
inline constexpr uint32_t kCategoryModule = 7;
inline constexpr uint32_t kCategoryCharge = 8;
inline constexpr uint32_t kCategorySkill = 16;
inline constexpr uint32_t kCategoryDrone = 18;
inline constexpr uint32_t kCategoryImplant = 20;
inline constexpr uint32_t kCategorySubsystem = 32;

struct TDogmaAttribute
{
    uint16_t id = 0;
    double defaultValue = 0;
    bool stackable = true;
    bool highIsGood = true;
    uint16_t maxAttribute = kNoAttribute; // dense index of the attribute that caps this one
    std::string name;
    // How the game shows it: published (players see it), its name in English (empty: none) and its
    // unit (the game's unit identifier, 0: none).
    bool published = false;
    uint8_t unit = 0;
    std::string displayName;
};

struct TDogmaModifier
{
    TDogmaDomain domain = TDogmaDomain::Self;
    TDogmaFunction function = TDogmaFunction::Item;
    uint16_t modified = kNoAttribute;  // dense attribute index
    uint16_t modifying = kNoAttribute; // dense attribute index
    TDogmaOperation operation = TDogmaOperation::PostMultiply;
    int32_t filter = 0; // the group or the required skill (-1: the skill carrying the effect)
};

struct TDogmaEffect
{
    uint16_t id = 0;
    TEffectCategory category = TEffectCategory::Passive;
    bool offensive = false;
    bool assistance = false;
    // It happens by chance when the item is used: a booster's side effect.
    bool byChance = false;
    uint16_t durationAttribute = kNoAttribute; // dense indices
    uint16_t dischargeAttribute = kNoAttribute;
    uint16_t rangeAttribute = kNoAttribute;
    uint16_t falloffAttribute = kNoAttribute;
    uint16_t trackingAttribute = kNoAttribute;
    std::string name;
    uint32_t firstModifier = 0;
    uint32_t modifierCount = 0;
};

struct TDogmaTypeAttribute
{
    uint16_t attribute; // dense index
    double value;
};

struct TDogmaType
{
    uint32_t typeID = 0;
    uint32_t groupID = 0;
    uint32_t categoryID = 0;
    bool published = false;
    std::string name;
    uint32_t firstAttribute = 0; // into TDogmaData's attribute values, sorted by dense index
    uint16_t attributeCount = 0;
    uint32_t firstEffect = 0; // into TDogmaData's effect list (dense effect indices)
    uint16_t effectCount = 0;
    uint16_t defaultEffect = kNoEffect; // dense effect index of the default effect, if any
};

struct TDogmaGroup
{
    uint32_t id = 0;
    uint32_t categoryID = 0;
    std::string name;
};

class TDogmaData
{
public:
    // Reads the unpacked bytes of the file; false (with the reason) when they are not a dogma
    // table of this version or are damaged. Nothing is kept of a failed read.
    bool Read(std::string_view bytes, std::string* error);
    // Reads the packed file.
    bool Load(const std::filesystem::path& file, std::string* error);

    std::string dataVersion;
    std::vector<TDogmaAttribute> attributes; // sorted by id
    std::vector<TDogmaEffect> effects;       // sorted by id
    std::vector<TDogmaModifier> modifiers;
    std::vector<TDogmaGroup> groups; // sorted by id
    std::vector<TDogmaType> types;   // sorted by typeID
    std::vector<TDogmaTypeAttribute> typeAttributes;
    std::vector<uint16_t> typeEffects; // dense effect indices
    // What the program noticed reading the table: a mechanic of its own the table now describes
    // with modifiers too (the program's is used, never both).
    std::vector<std::string> notes;

    // Dense index of an attribute id or name, kNoAttribute when there is none.
    uint16_t Attribute(uint16_t id) const { return id < attributeIndex_.size() ? attributeIndex_[id] : kNoAttribute; }
    uint16_t AttributeByName(std::string_view name) const;
    const TDogmaType* Type(uint32_t typeID) const;
    const TDogmaType* TypeByName(std::string_view name) const; // compared without case
    const TDogmaGroup* Group(uint32_t groupID) const;
    // A type's own value of an attribute, or the attribute's default.
    double BaseValue(const TDogmaType& type, uint16_t attribute) const;
    bool HasAttribute(const TDogmaType& type, uint16_t attribute) const;
    std::span<const TDogmaTypeAttribute> AttributesOf(const TDogmaType& type) const
    {
        return {typeAttributes.data() + type.firstAttribute, type.attributeCount};
    }
    std::span<const uint16_t> EffectsOf(const TDogmaType& type) const
    {
        return {typeEffects.data() + type.firstEffect, type.effectCount};
    }
    std::span<const TDogmaModifier> ModifiersOf(const TDogmaEffect& effect) const
    {
        return {modifiers.data() + effect.firstModifier, effect.modifierCount};
    }
    uint16_t Effect(uint16_t id) const; // dense index, or kNoEffect
    // Whether a type carries an effect (by effect id).
    bool HasEffect(const TDogmaType& type, uint16_t effectID) const;
    // The skills a type requires, with levels.
    std::vector<std::pair<uint32_t, int>> RequiredSkills(const TDogmaType& type) const;
    // A number no other table read in this run has: what is computed from a table can be kept
    // under it (an address may be taken by another table once this one is gone).
    uint64_t Generation() const { return generation_; }

private:
    // What the registry of mechanics changes of an effect just read (its modifiers the last read).
    void ApplyMechanic(const TMechanic& mechanic, const TDogmaEffect& effect);

    uint64_t generation_ = 0;
    std::vector<uint16_t> attributeIndex_;
    std::vector<uint16_t> attributesByName_;                    // dense indices, sorted by name
    std::vector<std::pair<std::string, uint32_t>> typesByName_; // lower-case name, index; sorted
};

} // namespace kh

#pragma once

#include "dogma/dogma_data.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kh {

struct TMechanic;
struct TMechanicModifier;

enum class TModuleState : uint8_t
{
    Offline,
    Online,
    Active,
    Overloaded
};

// Where a fitted item sits.
enum class TRack : uint8_t
{
    High,
    Medium,
    Low,
    Rig
};

// What a fit is made of, by the game's type IDs.
struct TDogmaFitInput
{
    uint32_t shipTypeID = 0;
    // Every skill at this level (0 to 5), or, when negative, the skills listed at theirs and every
    // other at level 0.
    int allSkills = -1;
    std::vector<std::pair<uint32_t, int>> skills;
    // Why the rules hold a module online that was asked to run.
    enum class THeldOnline : uint8_t
    {
        No,
        Passive,    // it cannot be activated
        Cloak,      // a cloak is computed online
        NoCharge,   // a weapon or capacitor booster without its charge
        GroupLimit, // its group allows only so many running (propulsion: one)
        Rig,
        Blocked // a running module that anchors the ship (bastion, siege) stops it

    };
    struct TModule
    {
        uint32_t typeID = 0;
        uint32_t chargeTypeID = 0;
        TModuleState state = TModuleState::Online;
        TRack rack = TRack::High;
        int slot = -1; // the fitting slot it sits in (0..31), when the fit has slots
        THeldOnline held = THeldOnline::No;
        // Values of its own attributes that take the place of its type's (the game's attribute IDs):
        // what the module has become in use (a reactive hardener adapted to the damage it takes).
        std::vector<std::pair<uint16_t, double>> ownValues = {};
    };
    std::vector<TModule> modules; // rigs among them, with TRack::Rig
    struct TDrone
    {
        uint32_t typeID = 0;
        int count = 0;  // in the bay
        int active = 0; // launched
    };
    std::vector<TDrone> drones;
    // What the pilot carries (implants, boosters: their side effects do not happen), a strategic
    // cruiser's subsystems and a tactical destroyer's mode (0: none).
    std::vector<uint32_t> implants;
    std::vector<uint32_t> boosters;
    std::vector<uint32_t> subsystems;
    uint32_t modeTypeID = 0;
};

// One item of a computed fit.
enum class TItemKind : uint8_t
{
    Character,
    Ship,
    Skill,
    Module,
    Charge,
    Rig,
    Drone,
    Implant,
    Booster,
    Subsystem,
    Mode
};

struct TDogmaItem
{
    const TDogmaType* type = nullptr;
    TItemKind kind = TItemKind::Ship;
    TModuleState state = TModuleState::Online;
    int32_t other = -1; // a module's charge, a charge's module
    int32_t input = -1; // index into the input's modules or drones
    int skillLevel = 0; // skills
    int count = 1;      // drones: how many are launched
    std::vector<uint32_t> requiredSkills;
};

// A modifier as it applies in one fit: who changes what of whom.
struct TAppliedModifier
{
    enum class TKind : uint8_t
    {
        Attribute,  // by the source's modifying attribute
        Constant,   // by a fixed amount (hardpoints used)
        SpeedBoost, // a propulsion module's thrust against the ship's mass
        Scaled      // by the source's modifying attribute times the source's count (launched drones)
    };
    uint32_t target = 0;
    uint16_t attribute = kNoAttribute;
    TDogmaOperation operation = TDogmaOperation::PostMultiply;
    uint32_t source = 0;
    uint16_t sourceAttribute = kNoAttribute;
    bool penalized = false;
    TKind kind = TKind::Attribute;
    double constant = 0;
    uint16_t effect = kNoEffect; // dense effect index, for the record
    // The mechanic of the registry (and what of it) the modifier stands for, when no effect names
    // it: its label's number (MechanicLabel), 0 for none. (Small: a fit holds thousands.)
    uint16_t mechanic = 0;
    uint32_t order = 0; // when it was registered: equal targets apply in this order
};

// One step of how an attribute got its value, for the effect page and `fit --explain`.
struct TModifierRecord
{
    uint32_t source = 0;
    uint16_t effect = kNoEffect;
    TDogmaOperation operation = TDogmaOperation::PostMultiply;
    double value = 0;       // the modifier's value (the multiplier for multiplying operations)
    bool penalized = false; // in a stacking chain
    int position = 0;       // its place in the chain, strongest first
    double efficiency = 1;  // the share of its effect that counts (1, 0.869, 0.571, ...)
    uint16_t mechanic = 0;  // as the modifier's
};

// A fit computed by the game's rules. Values are found on demand and kept; changing the fit
// means computing a new one.
class TDogmaFit
{
public:
    TDogmaFit(const TDogmaData& data, const TDogmaFitInput& input);

    const TDogmaData& Data() const { return data_; }
    const TDogmaFitInput& Input() const { return input_; }
    const std::vector<TDogmaItem>& Items() const { return items_; }
    uint32_t ShipItem() const { return ship_; }
    uint32_t CharacterItem() const { return character_; }
    // The item of the input's module i (and of its charge), or -1.
    int32_t ModuleItem(size_t i) const { return i < moduleItems_.size() ? moduleItems_[i] : -1; }
    int32_t ChargeItem(size_t i) const;
    int32_t DroneItem(size_t i) const { return i < droneItems_.size() ? droneItems_[i] : -1; }
    // The items of the input's implants, boosters and subsystems, in its order (-1: not known),
    // and of the mode.
    const std::vector<int32_t>& BodyItems() const { return bodyItems_; }

    // An attribute's value on an item, every modifier applied (dense attribute index).
    double Value(uint32_t item, uint16_t attribute) const;
    double Value(uint32_t item, std::string_view attributeName) const;
    // The base value the item's type gives (or the attribute's default).
    double BaseValue(uint32_t item, uint16_t attribute) const;
    // How the value came about, one record a modifier.
    std::vector<TModifierRecord> Explain(uint32_t item, uint16_t attribute) const;
    const std::vector<TAppliedModifier>& Modifiers() const { return modifiers_; }

private:
    struct TSkillLayer;
    // What a set of skill levels gives every fit alike (the skills and their modifiers), made once
    // per set and shared between fits and threads.
    static std::shared_ptr<const TSkillLayer> SkillLayer(const TDogmaData& data, const TDogmaFitInput& input);
    struct TLayerOnly
    {};
    TDogmaFit(const TDogmaData& data, const TDogmaFitInput& input, TLayerOnly);

    void AddItems();
    void RegisterModifiers();
    void RegisterEffect(uint32_t source, uint16_t effect);
    // A running command burst's buffs on the own ship.
    void RegisterBursts(uint32_t source);
    void AddModifier(const TAppliedModifier& m);
    // Whether a mechanic of the registry works on the item; adds one of its modifiers from the item.
    bool MechanicApplies(const TMechanic& mechanic, const TDogmaItem& item) const;
    void AddMechanicModifier(uint32_t source, const TMechanic& mechanic, const TMechanicModifier& modifier);
    void ApplyPending();
    enum class TPendingKey : uint8_t;
    struct TPending;
    static void SortPending(std::vector<TPending>& pending);
    bool EffectApplies(const TDogmaItem& item, const TDogmaEffect& effect) const;
    bool Requires(const TDogmaItem& item, int32_t skill) const;
    double ModifierValue(const TAppliedModifier& m) const;
    double Compute(uint32_t item, uint16_t attribute, std::vector<TModifierRecord>* records) const;

    const TDogmaData& data_;
    TDogmaFitInput input_;
    std::vector<TDogmaItem> items_;
    uint32_t ship_ = 0;
    uint32_t character_ = 0;
    std::vector<int32_t> moduleItems_;
    std::vector<int32_t> droneItems_;
    std::vector<int32_t> bodyItems_;
    // The implants and boosters: what location modifiers on the character look through besides
    // the skills.
    std::vector<uint32_t> inCharacter_;
    // The items located in the ship (modules, rigs, charges), those the pilot owns apart from them
    // (charges, drones), and the skills: what location and owner modifiers look through.
    std::vector<uint32_t> inShip_;
    std::vector<uint32_t> owned_;
    std::vector<uint32_t> skills_;
    std::vector<TAppliedModifier> modifiers_; // sorted by target and attribute
    std::vector<uint32_t> firstModifier_;     // per item, where its modifiers begin (and one past the last)
    enum class TPendingKey : uint8_t
    {
        InShip,
        InShipGroup,
        InShipSkill,
        OwnedSkill,
        InCharacter,
        InCharacterGroup,
        InCharacterSkill
    };
    struct TPending
    {
        TPendingKey key;
        uint32_t filter; // the group or the skill
        TAppliedModifier modifier;
    };
    std::vector<TPending> pending_;
    std::shared_ptr<const TSkillLayer> layer_;
    bool layerOnly_ = false;
    // Values found so far, in an open-addressing table keyed by item and attribute (a fit reads a
    // few thousand); NaN marks one being computed.
    struct TValueSlot
    {
        uint64_t key = kEmptyKey;
        double value = 0;
    };
    static constexpr uint64_t kEmptyKey = ~uint64_t{0};
    mutable std::vector<TValueSlot> values_;
    mutable size_t valueCount_ = 0;
    // How many values are being computed, one inside another; past kMostNesting a value takes its
    // base value, as one that depends on itself does, so no table can exhaust the stack.
    mutable int nesting_ = 0;
    static constexpr int kMostNesting = 200;
    TValueSlot& ValueSlot(uint64_t key) const;
    static constexpr double kComputing = std::numeric_limits<double>::quiet_NaN();
};

// Module states as players expect them from the states asked for: a rig, a module that cannot be
// activated and a cloak are online at most; of a group that allows a number of active modules
// (propulsion: one), the first ones in the list run and the rest are online; a bastion or siege
// module that runs blocks the micro jump drives. A reactive armor hardener that runs then adapts
// to the damage `profile` (em, thermal, kinetic, explosive; even by default).
void SettleModuleStates(const TDogmaData& data, TDogmaFitInput& input,
                        const std::array<double, 4>& profile = {1, 1, 1, 1});
// Why a module was held online, for the player (empty: it was not).
std::string_view HeldOnlineWhy(TDogmaFitInput::THeldOnline held);

// Whether a module loads a charge: the charge's group is one the module names and, where both
// have a size, the sizes agree.
bool LoadsCharge(const TDogmaData& data, const TDogmaType& module, const TDogmaType& charge);

// Whether a module type can be activated (it has an active effect).
bool CanBeActivated(const TDogmaData& data, const TDogmaType& type);
// Whether a type has an overload effect: a module that can be overheated.
bool CanBeOverloaded(const TDogmaData& data, const TDogmaType& type);

} // namespace kh

namespace kh {

// How an attribute of an item got its value, as lines for the effect page and `fit --explain`:
// the base value, then each modifier in the order applied, with its source, effect, operation,
// value and, for a penalised one, its place in its stacking chain and the share that counts:
//   maxVelocity of Rifter: 365 -> 1,186.3
//     base 365
//     5MN Microwarpdrive II (moduleBonusMicrowarpdrive): x 5.15 (stacking 1st, 100 %)
std::vector<std::string> ExplainLines(const TDogmaFit& fit, uint32_t item, uint16_t attribute);

// The same as the effect page's rows, as players read them: the attribute by the game's name
// with its base and final value in its unit (its internal name the detail), then a level below the
// base and each modifier by its source (the effect's internal name the detail); an attribute
// the game does not name keeps its internal name and raw numbers.
struct TExplainRow
{
    std::string caption;
    std::string value;
    std::string detail;
    int level = 0;
};
std::vector<TExplainRow> ExplainRows(const TDogmaFit& fit, uint32_t item, uint16_t attribute);

} // namespace kh

/*
 * Turns the ship data text and the ship-effects text into the ship types of a TShipList, and looks
 * ships up by name or type ID and attributes by name. TShipList::Load runs one TShipprocessor over
 * both texts: the first pass creates the ships with their values and required skills, the second
 * finds them by name and attaches their effects. Both passes follow element order, so a value goes
 * to the ship or effect opened last. Decimal element names reach their members through tables of
 * member pointers derived from DoubleAttributes.
 */
#include "data/ship.h"

#include "common/numbers.h"
#include "common/text.h"
#include "data/required_skill_rule.h"
#include "data/xml_records.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace kh {

std::string_view ResonanceName(TResistanceKind kind)
{
    // Indexed by the enum value, so the order must stay that of TResistanceKind: rkShieldEm is 6
    // and picks "shieldEmDamageResonance". KH_SHIP_RESONANCES lists the same names in another
    // order and cannot stand in for this table.
    static constexpr std::string_view kNames[] = {"armorExplosiveDamageResonance",  "armorKineticDamageResonance",
                                                  "armorEmDamageResonance",         "armorThermalDamageResonance",
                                                  "shieldExplosiveDamageResonance", "shieldKineticDamageResonance",
                                                  "shieldEmDamageResonance",        "shieldThermalDamageResonance"};
    return kNames[kind];
}

// The default branch serves rkShieldThermal, so a new kind added without its own case would
// silently share that member.
double& TShipValues::BaseResonance(TResistanceKind kind)
{
    switch (kind) {
    case rkArmorExplosive:
        return armorExplosiveDamageResonance;
    case rkArmorKinetic:
        return armorKineticDamageResonance;
    case rkArmorEm:
        return armorEmDamageResonance;
    case rkArmorThermal:
        return armorThermalDamageResonance;
    case rkShieldExplosive:
        return shieldExplosiveDamageResonance;
    case rkShieldKinetic:
        return shieldKineticDamageResonance;
    case rkShieldEm:
        return shieldEmDamageResonance;
    default:
        return shieldThermalDamageResonance;
    }
}

double TShipValues::BaseResonance(TResistanceKind kind) const
{
    // The cast lets both overloads share one switch. The other overload only selects a member, and
    // the value is returned as a copy, so the const object is not changed.
    return const_cast<TShipValues*>(this)->BaseResonance(kind);
}

double TShip::ResistanceOfType(TResistanceKind kind) const
{
    // The penalty list is a fresh, empty one, so no fitted module's effect enters the result: a
    // base resonance of 0.75 gives 0.25.
    return TPenaltyList().Resistance(BaseResonance(kind));
}

const std::vector<TShipValues::DoubleAttribute>& TShipValues::DoubleAttributes()
{
    // The order matters beyond display: ReadableDouble takes the entries from rechargeRate to
    // droneBandwidth as one run. Each macro entry brings its own trailing comma, which is why none
    // stands between a macro call and the next entry.
    static const std::vector<DoubleAttribute> list = {
        {"hp", &TShipValues::hp},
        {"agility", &TShipValues::agility},
        {"powerOutput", &TShipValues::powerOutput},
        {"cpuOutput", &TShipValues::cpuOutput},
        {"powerUsed", &TShipValues::powerUsed},
        {"cpuUsed", &TShipValues::cpuUsed},
        {"shieldNow", &TShipValues::shieldNow},
        {"armorHP", &TShipValues::armorHP},
        {"velocityNow", &TShipValues::velocityNow},
#define KH_ENTRY(member) {#member, &TShipValues::member},
        KH_SHIP_DOUBLE_ATTRIBUTES(KH_ENTRY){"shieldCapacity", &TShipValues::shieldCapacity},
        {"capacitorCapacity", &TShipValues::capacitorCapacity},
        {"velocityFactor", &TShipValues::velocityFactor},
        KH_SHIP_RESONANCES(KH_ENTRY)
#undef KH_ENTRY
    };
    return list;
}

double TShipValues::*TShipValues::FindDoubleAttribute(std::string_view name)
{
    // Built once on first use. The keys are views of string literals, so they stay valid for the
    // whole run. Matching is exact, including case, and an unknown name gives nullptr.
    static const std::unordered_map<std::string_view, double TShipValues::*> index = [] {
        std::unordered_map<std::string_view, double TShipValues::*> m;
        for (const auto& a : DoubleAttributes())
            m.emplace(a.name, a.member);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

namespace {

// The race of a ship record by its name: one of the four empires, or another race.
uint8_t RaceCode(std::string_view name)
{
    // Tries codes 0 to 3 against RaceName with exact comparison. "Jove" is code 4 there, outside
    // the loop, and so becomes kRaceOther.
    for (uint8_t race = kRaceAmarr; race <= kRaceCaldari; ++race)
        if (name == RaceName(race))
            return race;
    return kRaceOther;
}

} // namespace

std::string_view RaceCaption(uint8_t race)
{
    if (race <= kRaceCaldari)
        return RaceName(race);
    return race == kRaceOther ? "Unknown" : "";
}

std::string_view RaceName(int code)
{
    // The mask drops the high bit before the choice: 0x81 becomes 1 and gives "Gallente".
    switch (code & kRaceCodeBits) {
    case 0:
        return "Amarr";
    case 1:
        return "Gallente";
    case 2:
        return "Minmatar";
    case 3:
        return "Caldari";
    case 4:
        return "Jove";
    default:
        return "unknown";
    }
}

namespace {

class TShipprocessor : public TXmlProcessor
{
public:
    explicit TShipprocessor(TShipList& list) : list_(list) {}

    int32_t version = 0;
    // Selects the pass. Load sets it between the two reads, after copying `version`, which the
    // second text may overwrite.
    bool effectsPass = false;

protected:
    void Interpret(const TNodeList& nodes) override
    {
        if (effectsPass)
            InterpretEffects(nodes);
        else
            InterpretShips(nodes);
    }

private:
    void InterpretShips(const TNodeList& nodes)
    {
        // Stays null until the first typeName, and type elements before that are skipped. The list
        // owns the ship; this is only a view of it.
        TShip* current = nullptr;
        std::unordered_map<std::string, std::string> requirementNames;
        // Numbers in the data use a point. Where the current separator differs, the text is
        // adapted before parsing, so "3.5" becomes "3,5" under a comma.
        const std::string& dec = FormatSettings::Current().decimalSeparator;
        // Attributes stored as double but read as whole numbers, with -1 for text that does not
        // parse. Each name here must also be in DoubleAttributes, because the lookup result is
        // dereferenced without a null test.
        static const std::unordered_set<std::string_view> kWhole = {
            "hp", "powerOutput", "cpuOutput", "armorHP", "maxVelocity", "droneCapacity", "capacitorCapacity"};
        for (const TElementNode& n : nodes) {
            std::string_view p = n.path;
            std::string_view name = n.name;
            if (Contains(p, "system\\")) {
                if (name == "version")
                    version = StrToIntDef(n.text, -1);
                continue;
            }
            if (!Contains(p, "type\\"))
                continue;
            // Handled apart from the rest so that skill elements never reach the attribute chain,
            // where they would be recorded as missed.
            if (Contains(p, "requiredSkills\\")) {
                if (current)
                    ApplyRequiredSkill(name, n.text, requirementNames, current->requiredSkills, list_.skills);
                continue;
            }
            // Opens a new ship, so it must precede the record's other elements; a typeID placed
            // before it would go to the previous ship. The skill names are cleared so that one
            // ship's requirements cannot pair with another's levels.
            if (name == "typeName") {
                requirementNames.clear();
                auto ship = std::make_unique<TShip>();
                ship->typeName = std::string(n.text);
                current = ship.get();
                list_.Add(current->typeName, std::move(ship));
            }
            if (!current)
                continue;
            if (name == "typeID")
                current->typeID = StrToIntDef(n.text, -1);
            else if (name == "groupID")
                current->groupID = StrToIntDef(n.text, -1);
            else if (name == "groupName") // the game's ship group, which classic files do not carry
                current->groupName = std::string(n.text);
            else if (name == "race")
                current->race = RaceCode(n.text);
            else if (name == "description")
                current->description = std::string(n.text);
            if (!Contains(p, "bonus\\"))
                continue;
            std::string text(n.text);
            if (dec != ".")
                text = ReplaceAllNoCase(text, ".", dec);
            // The shield value fills both capacity and the current amount. Unreadable text gives
            // -1 for whole numbers but kUnsetWhole for the price. A name that no branch knows is
            // noted once in missedAttributes.
            if (name == "hiSlots")
                current->hiSlots = StrToIntDef(text, -1);
            else if (name == "medSlots")
                current->medSlots = StrToIntDef(text, -1);
            else if (name == "lowSlots")
                current->lowSlots = StrToIntDef(text, -1);
            else if (name == "rigSlots")
                current->rigSlots = StrToIntDef(text, -1);
            else if (name == "shieldCapacity")
                current->shieldCapacity = current->shieldNow = StrToIntDef(text, -1);
            else if (name == "basePrice")
                current->basePrice = StrToIntDef(text, kUnsetWhole);
            else if (kWhole.count(name))
                current->*TShip::FindDoubleAttribute(name) = StrToIntDef(text, -1);
            else if (double TShipValues::*m = ReadableDouble(name))
                current->*m = StrToFloatTolerant(text);
            else
                AppendOnce(list_.missedAttributes, name);
        }
    }

    // The decimal attributes the ship data may set: agility, rechargeRate .. droneBandwidth
    // (shipBonusMF excepted) and the eight base resonances.
    static double TShipValues::*ReadableDouble(std::string_view name)
    {
        static const std::unordered_map<std::string_view, double TShipValues::*> readable = [] {
            std::unordered_map<std::string_view, double TShipValues::*> m;
            bool inRange = false;
            for (const auto& a : TShip::DoubleAttributes()) {
                // The range opens before the insertion test and closes after it, so both end names
                // are included. maxVelocity and droneCapacity precede the range and are read as
                // whole numbers instead.
                if (a.name == "rechargeRate")
                    inRange = true;
                if (inRange && a.name != "shipBonusMF")
                    m.emplace(a.name, a.member);
                if (a.name == "droneBandwidth")
                    inRange = false;
            }
            m.emplace("agility", &TShipValues::agility);
#define KH_ENTRY(member) m.emplace(#member, &TShipValues::member);
            KH_SHIP_RESONANCES(KH_ENTRY)
#undef KH_ENTRY
            return m;
        }();
        auto it = readable.find(name);
        return it == readable.end() ? nullptr : it->second;
    }

    static double WholeOr(std::string_view text, double old)
    {
        // A readable whole number wins. Otherwise the old value is kept but rounded half to even,
        // 2.5 to 2 and 3.5 to 4, while an unset value stays unset instead of having its marker
        // rounded.
        if (auto v = StrToIntOpt(text))
            return *v;
        return IsUnset(old) ? old : RoundHalfEven(old);
    }

    void InterpretEffects(const TNodeList& nodes)
    {
        TShip* ship = nullptr;
        TEffect* effect = nullptr;
        // The ships whose effects each ship holds (itself included once it copies). A copy that
        // would bring in effects a ship already holds copies nothing: a ship copying itself, a cycle
        // of copies or a second path to the same ship would otherwise double the effects at every
        // line.
        std::unordered_map<const TShip*, std::unordered_set<const TShip*>> holds;
        auto held = [&](const TShip* s) -> std::unordered_set<const TShip*>& {
            auto [it, added] = holds.try_emplace(s);
            if (added)
                it->second.insert(s);
            return it->second;
        };
        for (const TElementNode& n : nodes) {
            std::string_view name = n.name;
            // A name that finds no ship leaves `ship` null, so the lines below it are skipped
            // until the next name.
            if (name == "name") {
                TShip* next = list_.Find(n.text);
                // An effect belongs to the ship it was declared for; a new ship starts afresh.
                if (next != ship)
                    effect = nullptr;
                ship = next;
                continue;
            }
            if (name == "version") {
                version = StrToIntDef(n.text, -1);
                continue;
            }
            if (!ship)
                continue;
            if (name == "copy") {
                const TShip* from = list_.FindByName(n.text);
                if (from && from != ship) {
                    // `mine` stays valid although the next call may insert into the map:
                    // unordered_map keeps references to its elements across a rehash.
                    auto& mine = held(ship);
                    const auto& theirs = held(from);
                    // Example: after A copies B, A holds {A, B}. C copying A then holds {C, A, B},
                    // so a later copy of B into C overlaps and is skipped, mass included.
                    if (std::any_of(theirs.begin(), theirs.end(), [&](const TShip* s) { return mine.count(s) > 0; }))
                        continue;
                    mine.insert(theirs.begin(), theirs.end());
                    ship->mass = from->mass;
                    const size_t count = from->shipTypeEffects.size();
                    for (size_t i = 0; i < count; ++i) {
                        auto copy = std::make_unique<TEffect>();
                        copy->Assign(*from->shipTypeEffects[i]);
                        // The last copied effect becomes the current one, so value or skill lines
                        // that follow a copy change this ship's own copy.
                        effect = copy.get();
                        ship->shipTypeEffects.push_back(std::move(copy));
                    }
                }
            } else if (name == "mass") {
                ship->mass = WholeOr(n.text, ship->mass);
            } else if (name == "cargo") {
                ship->capacity = WholeOr(n.text, ship->capacity);
            } else if (Contains(n.path, "effect\\")) {
                if (name == "type") {
                    auto e = std::make_unique<TEffect>();
                    ParseTypeName(*e, n.text, "0");
                    // The first required skill is the default, which needs the ship data to have
                    // been read already. A later skill line can replace it.
                    if (!ship->requiredSkills.empty())
                        e->SkillName = std::string(ship->requiredSkills.front().Name());
                    effect = e.get();
                    ship->shipTypeEffects.push_back(std::move(e));
                } else if (!effect) {
                    continue;
                } else if (name == "value") {
                    // Unreadable text leaves the value unset, whereas an unreadable baseValue
                    // becomes 0.
                    auto v = StrToIntOpt(n.text);
                    effect->Value = v ? *v : kUnset;
                } else if (name == "baseValue") {
                    effect->BaseValue = StrToIntDef(n.text, 0);
                } else if (name == "skill") {
                    std::string_view t = TrimView(n.text);
                    // A blank skill keeps the default. "none" in any letter case sets NoSkill and
                    // leaves SkillName as it was.
                    if (!t.empty()) {
                        if (AsciiLowerCase(t) == "none")
                            effect->NoSkill = true;
                        else
                            effect->SkillName = std::string(n.text);
                    }
                }
            }
        }
    }

    TShipList& list_;
};

} // namespace

void TShipList::Load(std::string_view shipData, std::string_view shipEffects)
{
    TShipprocessor reader(*this);
    // Must come first: the effects pass looks ships up by name and uses their required skills.
    reader.ReadFromText(shipData);
    shipsVersion = reader.version;
    reader.effectsPass = true;
    reader.ReadFromText(shipEffects);
    shipEffectsVersion = reader.version;

    categories.clear();
    // Collects each group name once, in the spelling met first. Ships without a groupName element
    // share one empty entry.
    for (const auto& e : *this) {
        bool seen = false;
        for (const auto& c : categories)
            seen = seen || SameText(c, e.object->groupName);
        if (!seen)
            categories.push_back(e.object->groupName);
    }
    std::sort(categories.begin(), categories.end(),
              [](const std::string& a, const std::string& b) { return AsciiLowerCase(a) < AsciiLowerCase(b); });
    loaded = Count() > 0;
}

const TShip* TShipList::FindByName(std::string_view name) const
{
    return Find(name);
}

const TShip* TShipList::FindByTypeID(int32_t id) const
{
    // A linear scan that returns the first match in list order. Ships with no typeID element carry
    // 0 and those with an unreadable one -1, so searching for these values can find such a ship.
    for (const auto& e : *this)
        if (e.object->typeID == id)
            return e.object;
    return nullptr;
}

} // namespace kh

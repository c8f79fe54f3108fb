/*
 * Turns the packed table of the game's rules into flat vectors and answers look-ups in them. Load
 * unpacks the file and hands the bytes to Read, which takes the sections in a fixed order:
 * attributes, effects, groups, types. That order matters, since effects and types swap the ids in
 * the file for dense indices of what was read earlier. Their modifiers, values and effects go to
 * shared vectors, which they point into by a first index and a count. Type, Group, Effect and the
 * name look-ups are binary searches, so they rest on the sort orders that Read checks or makes.
 */
#include "dogma/dogma_data.h"
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

#include "common/text.h"
#include "data/zlib_pak.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kh {

namespace {

// Reads little-endian records from a byte string; every read checks that the bytes are there.
class TReader
{
public:
    explicit TReader(std::string_view bytes) : bytes_(bytes) {}

    // The first read past the end sets the failed flag and moves to the end, so later reads fail
    // too and give zero. Callers can read a whole record and ask Failed() once. The subtraction
    // cannot wrap, as at_ never passes the size.
    template <class T> T Get()
    {
        T v{};
        if (bytes_.size() - at_ < sizeof(T)) {
            failed_ = true;
            at_ = bytes_.size();
            return v;
        }
        std::memcpy(&v, bytes_.data() + at_, sizeof(T)); // the file and our platforms are little-endian
        at_ += sizeof(T);
        return v;
    }
    // A text shorter than its stated length is dropped whole: with a length of 10 and 6 bytes
    // left, the reader fails and the string is empty.
    std::string Text()
    {
        const auto n = Get<uint16_t>();
        if (bytes_.size() - at_ < n) {
            failed_ = true;
            at_ = bytes_.size();
            return {};
        }
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    // A record count, refused when the bytes left cannot hold that many records of at least
    // `smallest` bytes (a damaged count must not make us reserve gigabytes).
    uint32_t Count(size_t smallest)
    {
        const auto n = Get<uint32_t>();
        // Dividing avoids a product that could wrap where size_t has 32 bits. With 180 bytes left
        // and records of at least 18, a count of 10 passes and 11 fails, and the caller gets 0 to
        // size its vector with.
        if (n > (bytes_.size() - at_) / smallest)
            failed_ = true;
        return failed_ ? 0 : n;
    }
    bool Failed() const { return failed_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool failed_ = false;
};

constexpr char kMagic[8] = {'K', 'H', 'D', 'O', 'G', 'M', 'A', '\0'};
// The largest table read, unpacked: the game's is about 2 MiB.
constexpr size_t kMostTableBytes = size_t{64} << 20;
// The longest chain of capping attributes a table may have.
constexpr int kMostCapSteps = 8;

} // namespace

bool TDogmaData::Read(std::string_view bytes, std::string* error)
{
    // The reason is built before this runs, so a message may quote records that the reset then
    // destroys. The reset also puts the generation back to 0, a number no successful read hands
    // out.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        *this = TDogmaData();
        return false;
    };
    *this = TDogmaData(); // a table read again starts from nothing
    if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
        return fail("not a table of the game's rules");
    TReader r(bytes.substr(sizeof(kMagic)));
    if (const auto version = r.Get<uint32_t>(); version != kDogmaFileVersion)
        return fail("a table of the game's rules of version " + std::to_string(version) + ", not " +
                    std::to_string(kDogmaFileVersion));
    dataVersion = r.Text();

    // 18 is the smallest attribute record: 2 + 8 + 1 + 2 + 1 bytes of fixed fields and two empty
    // texts of 2 bytes each.
    const uint32_t attributeCount = r.Count(18);
    attributes.resize(attributeCount);
    // One slot for each value a u16 can take, so no id from the file falls outside, and ids
    // without a definition stay kNoAttribute.
    attributeIndex_.assign(0x10000, kNoAttribute);
    // A cap may name an attribute further down the table, so the ids wait here until
    // attributeIndex_ is filled.
    std::vector<uint16_t> maxIds(attributeCount);
    for (uint32_t i = 0; i < attributeCount && !r.Failed(); ++i) {
        TDogmaAttribute& a = attributes[i];
        a.id = r.Get<uint16_t>();
        a.defaultValue = r.Get<double>();
        const auto flags = r.Get<uint8_t>();
        a.stackable = flags & 1;
        a.highIsGood = flags & 2;
        a.published = flags & 4;
        maxIds[i] = r.Get<uint16_t>();
        a.unit = r.Get<uint8_t>();
        a.name = r.Text();
        a.displayName = r.Text();
        if (i > 0 && a.id <= attributes[i - 1].id)
            return fail("the attributes are not in order");
        attributeIndex_[a.id] = static_cast<uint16_t>(i);
    }
    if (attributeCount >= kNoAttribute)
        return fail("too many attributes");
    for (uint32_t i = 0; i < attributeCount; ++i)
        attributes[i].maxAttribute = maxIds[i] ? Attribute(maxIds[i]) : kNoAttribute;
    // An attribute capped by one capped in turn: the game's chains are a step or two long. A longer
    // one, or a circle, is a damaged table (an attribute capping itself caps nothing).
    for (uint32_t i = 0; i < attributeCount; ++i) {
        // steps counts the links already followed: a chain of 8 links ends with nothing left to
        // follow, a ninth link fails, and so does a circle such as A to B to A, which never ends.
        // After this check, a walk along maxAttribute that stops at a self-cap is sure to finish.
        uint16_t at = static_cast<uint16_t>(i);
        for (int steps = 0; attributes[at].maxAttribute != kNoAttribute && attributes[at].maxAttribute != at; ++steps) {
            if (steps == kMostCapSteps)
                return fail("attribute " + std::to_string(attributes[i].id) +
                            " is capped through a chain of more than " + std::to_string(kMostCapSteps) +
                            " attributes, or a circle of them");
            at = attributes[at].maxAttribute;
        }
    }

    auto attribute = [&](uint16_t id) { return id ? Attribute(id) : kNoAttribute; };
    const uint32_t effectCount = r.Count(17);
    effects.resize(effectCount);
    for (uint32_t i = 0; i < effectCount && !r.Failed(); ++i) {
        TDogmaEffect& e = effects[i];
        e.id = r.Get<uint16_t>();
        e.category = static_cast<TEffectCategory>(r.Get<uint8_t>());
        const auto flags = r.Get<uint8_t>();
        e.offensive = flags & 1;
        e.assistance = flags & 2;
        e.byChance = flags & 4;
        e.durationAttribute = attribute(r.Get<uint16_t>());
        e.dischargeAttribute = attribute(r.Get<uint16_t>());
        e.rangeAttribute = attribute(r.Get<uint16_t>());
        e.falloffAttribute = attribute(r.Get<uint16_t>());
        e.trackingAttribute = attribute(r.Get<uint16_t>());
        e.name = r.Text();
        if (i > 0 && e.id <= effects[i - 1].id)
            return fail("the effects are not in order");
        const auto n = r.Get<uint16_t>();
        e.firstModifier = static_cast<uint32_t>(modifiers.size());
        for (uint16_t k = 0; k < n && !r.Failed(); ++k) {
            TDogmaModifier m;
            // All the fields are read before a modifier may be dropped; leaving earlier would put
            // the reader out of step with the next record.
            const auto domain = r.Get<uint8_t>();
            const auto function = r.Get<uint8_t>();
            m.domain = domain <= static_cast<uint8_t>(TDogmaDomain::Unknown) ? static_cast<TDogmaDomain>(domain)
                                                                             : TDogmaDomain::Unknown;
            m.modified = Attribute(r.Get<uint16_t>());
            m.modifying = Attribute(r.Get<uint16_t>());
            m.operation = static_cast<TDogmaOperation>(r.Get<int8_t>());
            m.filter = r.Get<int32_t>();
            // A modifier naming an attribute or function we do not know changes nothing.
            if (function > static_cast<uint8_t>(TDogmaFunction::OwnerRequiredSkill) || m.modified == kNoAttribute ||
                m.modifying == kNoAttribute)
                continue;
            m.function = static_cast<TDogmaFunction>(function);
            modifiers.push_back(m);
        }
        // Runs while this effect's modifiers are still the tail of the vector and before they are
        // counted, because it may remove some and add others.
        if (const TMechanic* mechanic = MechanicOfEffect(e.id))
            ApplyMechanic(*mechanic, e);
        e.modifierCount = static_cast<uint32_t>(modifiers.size()) - e.firstModifier;
    }

    const uint32_t groupCount = r.Count(10);
    groups.resize(groupCount);
    for (uint32_t i = 0; i < groupCount && !r.Failed(); ++i) {
        groups[i].id = r.Get<uint32_t>();
        groups[i].categoryID = r.Get<uint32_t>();
        groups[i].name = r.Text();
        if (i > 0 && groups[i].id <= groups[i - 1].id)
            return fail("the groups are not in order");
    }

    const uint32_t typeCount = r.Count(19);
    types.resize(typeCount);
    for (uint32_t i = 0; i < typeCount && !r.Failed(); ++i) {
        TDogmaType& t = types[i];
        t.typeID = r.Get<uint32_t>();
        t.groupID = r.Get<uint32_t>();
        t.categoryID = r.Get<uint32_t>();
        t.published = r.Get<uint8_t>() != 0;
        t.name = r.Text();
        if (i > 0 && t.typeID <= types[i - 1].typeID)
            return fail("the types are not in order");
        const auto n = r.Get<uint16_t>();
        t.firstAttribute = static_cast<uint32_t>(typeAttributes.size());
        for (uint16_t k = 0; k < n && !r.Failed(); ++k) {
            const uint16_t a = Attribute(r.Get<uint16_t>());
            // Read even when the attribute is unknown, to keep the reader in step.
            const auto value = r.Get<double>();
            if (a != kNoAttribute)
                typeAttributes.push_back({a, value});
        }
        t.attributeCount = static_cast<uint16_t>(typeAttributes.size() - t.firstAttribute);
        // BaseValue and HasAttribute search this slice by halves, and nothing above checks that
        // the file lists a type's attributes in order. Only the part just appended is sorted, so
        // the slices of earlier types stay as they are.
        std::sort(typeAttributes.begin() + t.firstAttribute, typeAttributes.end(),
                  [](const TDogmaTypeAttribute& x, const TDogmaTypeAttribute& y) { return x.attribute < y.attribute; });
        const auto e = r.Get<uint16_t>();
        t.firstEffect = static_cast<uint32_t>(typeEffects.size());
        for (uint16_t k = 0; k < e && !r.Failed(); ++k) {
            const uint16_t effect = Effect(r.Get<uint16_t>());
            const bool isDefault = r.Get<uint8_t>() != 0;
            if (effect == kNoEffect)
                continue;
            if (isDefault)
                t.defaultEffect = effect;
            typeEffects.push_back(effect);
        }
        t.effectCount = static_cast<uint16_t>(typeEffects.size() - t.firstEffect);
    }
    // A failed read merely ends the loops above. It becomes an error here, before the name indexes
    // are built over half-filled records.
    if (r.Failed())
        return fail("the table of the game's rules is cut short");
    if (!r.AtEnd())
        return fail("the table of the game's rules has bytes after its end");

    // Shared by every table in the process and atomic, so tables read on different threads still
    // get different numbers. The first is 1.
    static std::atomic<uint64_t> generations{0};
    generation_ = ++generations;
    attributesByName_.resize(attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i)
        attributesByName_[i] = static_cast<uint16_t>(i);
    std::sort(attributesByName_.begin(), attributesByName_.end(),
              [this](uint16_t a, uint16_t b) { return attributes[a].name < attributes[b].name; });
    typesByName_.clear();
    typesByName_.reserve(types.size());
    for (uint32_t i = 0; i < types.size(); ++i)
        typesByName_.emplace_back(AsciiLowerCase(types[i].name), i);
    // Pairs sort by name, then by index, so types that share a lower-case name stand in order of
    // typeID and TypeByName finds the lowest published one first.
    std::sort(typesByName_.begin(), typesByName_.end());
    return true;
}

void TDogmaData::ApplyMechanic(const TMechanic& mechanic, const TDogmaEffect& effect)
{
    // Whether the mechanic itself gives a modifier of this attribute, in either of its two lists.
    // The argument is a dense index while the mechanic holds ids, hence the conversion.
    auto states = [&](uint16_t modified) {
        for (const TMechanicModifier& m : mechanic.modifiers)
            if (Attribute(m.attribute) == modified)
                return true;
        for (const TMechanicEffectModifier& m : mechanic.effectModifiers)
            if (Attribute(m.modified) == modified)
                return true;
        return false;
    };
    // The effect's modifiers are the last read. One the table files under the wrong attribute goes
    // where the game applies it; one of an attribute the mechanic states is the mechanic's to give.
    const uint16_t from = mechanic.retargetFrom ? Attribute(mechanic.retargetFrom) : kNoAttribute;
    const uint16_t to = mechanic.retargetTo ? Attribute(mechanic.retargetTo) : kNoAttribute;
    // k moves on only when a modifier stays, since erase shifts the next one into its place.
    // Retargeting is tried first, and a modifier moved that way is kept without being tested by
    // states(). Nothing before firstModifier is touched, so earlier effects keep their slices.
    for (size_t k = effect.firstModifier; k < modifiers.size();) {
        TDogmaModifier& m = modifiers[k];
        if (from != kNoAttribute && to != kNoAttribute && m.modified == from) {
            m.modified = to;
        } else if (states(m.modified)) {
            // The note is written before the erase, after which m would name the next modifier.
            // m.modified is a valid index, as Read keeps no modifier of an unknown attribute.
            notes.push_back("the rules' table gives " + effect.name + " a modifier of " + attributes[m.modified].name +
                            ": the program's own (" + std::string(mechanic.name) + ") is used in its place");
            modifiers.erase(modifiers.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        ++k;
    }
    // Added after the loop: within it, states() would take the mechanic's own modifiers for the
    // table's and remove them.
    for (const TMechanicEffectModifier& m : mechanic.effectModifiers)
        if (Attribute(m.modified) != kNoAttribute && Attribute(m.modifying) != kNoAttribute)
            modifiers.push_back(
                {m.domain, m.function, Attribute(m.modified), Attribute(m.modifying), m.operation, m.filter});
}

bool TDogmaData::Load(const std::filesystem::path& file, std::string* error)
{
    // An exception while unpacking leaves the table held so far untouched, as Read has not begun;
    // a failure inside Read empties it.
    std::string bytes;
    try {
        // The game's whole table unpacks to about 2 MiB.
        bytes = TZLib::Unpack(file, {.most = kMostTableBytes,
                                     .start = std::string_view(kMagic, sizeof kMagic),
                                     .kind = "a table of the game's rules"});
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
    std::string why;
    if (Read(bytes, &why))
        return true;
    if (error)
        *error = file.string() + ": " + why;
    return false;
}

uint16_t TDogmaData::AttributeByName(std::string_view name) const
{
    // Case counts here, unlike in TypeByName.
    const auto it = std::lower_bound(attributesByName_.begin(), attributesByName_.end(), name,
                                     [this](uint16_t a, std::string_view n) { return attributes[a].name < n; });
    return it != attributesByName_.end() && attributes[*it].name == name ? *it : kNoAttribute;
}

const TDogmaType* TDogmaData::Type(uint32_t typeID) const
{
    auto it = std::lower_bound(types.begin(), types.end(), typeID,
                               [](const TDogmaType& t, uint32_t id) { return t.typeID < id; });
    return it != types.end() && it->typeID == typeID ? &*it : nullptr;
}

const TDogmaType* TDogmaData::TypeByName(std::string_view name) const
{
    const std::string key = AsciiLowerCase(name);
    auto it = std::lower_bound(typesByName_.begin(), typesByName_.end(), key,
                               [](const auto& entry, const std::string& k) { return entry.first < k; });
    if (it == typesByName_.end() || it->first != key)
        return nullptr;
    // Prefer a published type where an unpublished one shares the name.
    for (auto at = it; at != typesByName_.end() && at->first == key; ++at)
        if (types[at->second].published)
            return &types[at->second];
    return &types[it->second];
}

const TDogmaGroup* TDogmaData::Group(uint32_t groupID) const
{
    auto it = std::lower_bound(groups.begin(), groups.end(), groupID,
                               [](const TDogmaGroup& g, uint32_t id) { return g.id < id; });
    return it != groups.end() && it->id == groupID ? &*it : nullptr;
}

double TDogmaData::BaseValue(const TDogmaType& type, uint16_t attribute) const
{
    const auto list = AttributesOf(type);
    auto it = std::lower_bound(list.begin(), list.end(), attribute,
                               [](const TDogmaTypeAttribute& a, uint16_t id) { return a.attribute < id; });
    if (it != list.end() && it->attribute == attribute)
        return it->value;
    // An attribute the type does not list falls back to its default. kNoAttribute lies beyond the
    // vector, since Read refuses tables that large, and gives 0.
    return attribute < attributes.size() ? attributes[attribute].defaultValue : 0.0;
}

bool TDogmaData::HasAttribute(const TDogmaType& type, uint16_t attribute) const
{
    const auto list = AttributesOf(type);
    auto it = std::lower_bound(list.begin(), list.end(), attribute,
                               [](const TDogmaTypeAttribute& a, uint16_t id) { return a.attribute < id; });
    return it != list.end() && it->attribute == attribute;
}

uint16_t TDogmaData::Effect(uint16_t id) const
{
    auto it = std::lower_bound(effects.begin(), effects.end(), id,
                               [](const TDogmaEffect& e, uint16_t want) { return e.id < want; });
    return it != effects.end() && it->id == id ? static_cast<uint16_t>(it - effects.begin()) : kNoEffect;
}

bool TDogmaData::HasEffect(const TDogmaType& type, uint16_t effectID) const
{
    // The argument is the game's id while the list holds dense indices, so each goes through
    // effects. The list keeps the file's order, which is why it is walked and not searched by
    // halves.
    for (uint16_t e : EffectsOf(type))
        if (effects[e].id == effectID)
            return true;
    return false;
}

std::vector<std::pair<uint32_t, int>> TDogmaData::RequiredSkills(const TDogmaType& type) const
{
    using namespace game::attr;
    static constexpr uint16_t kSkills[] = {kRequiredSkill1, kRequiredSkill2, kRequiredSkill3,
                                           kRequiredSkill4, kRequiredSkill5, kRequiredSkill6};
    static constexpr uint16_t kLevels[] = {kRequiredSkill1Level, kRequiredSkill2Level, kRequiredSkill3Level,
                                           kRequiredSkill4Level, kRequiredSkill5Level, kRequiredSkill6Level};
    std::vector<std::pair<uint32_t, int>> out;
    // Slot i of one list belongs to slot i of the other. A slot counts only if the type itself
    // carries the skill attribute, so a default is never taken for a requirement. Levels are cut
    // to whole numbers from 0 to 5: 4.7 gives 4, 9 gives 5 and NaN gives 0.
    for (size_t i = 0; i < std::size(kSkills); ++i) {
        const uint16_t skill = Attribute(kSkills[i]);
        if (skill == kNoAttribute || !HasAttribute(type, skill))
            continue;
        const uint16_t level = Attribute(kLevels[i]);
        out.emplace_back(static_cast<uint32_t>(WholeValue(BaseValue(type, skill), 0, UINT32_MAX)),
                         level == kNoAttribute ? 0 : static_cast<int>(WholeValue(BaseValue(type, level), 0, 5)));
    }
    return out;
}

} // namespace kh

/*
 * Turns raw attribute values into the text a player reads. The unit stored with an attribute
 * selects a conversion, which yields either a number with its unit or a finished text such as a
 * type's name. ShownValue formats that result into one string, and ShownAttributes runs it over
 * the attributes of a type that pass the visibility check. The dogma data is only read, mostly to
 * resolve values that are themselves IDs, and nothing is kept between calls.
 */
#include "dogma/attribute_display.h"

#include "common/format.h"
#include "common/numbers.h"

#include <cmath>

namespace kh {

namespace {

// The game's unit identifiers the table's attributes use.
enum TUnit : uint8_t
{
    // These values are compared with the unit number held in the attribute data, so they must not
    // be renumbered. Members without a case in ShownParts, such as kSlot or kHardpoints, end in
    // its default and show a bare number.
    kLength = 1,
    kMass = 2,
    kTime = 3,
    kVolume = 9,
    kSpeed = 10,
    kVelocity = 11,
    kMilliseconds = 101,
    kMillimeters = 102,
    kMultiplier = 104,
    kPercentage = 105,
    kTeraflops = 106,
    kMegawatts = 107,
    kInverseAbsolutePercent = 108,
    kModifierPercent = 109,
    kInversedModifierPercent = 111,
    kRadiansPerSecond = 112,
    kHitpoints = 113,
    kCapacitorUnits = 114,
    kGroupID = 115,
    kTypeID = 116,
    kSizeClass = 117,
    kAttributeID = 119,
    kAttributePoints = 120,
    kRealPercent = 121,
    kFittingSlots = 122,
    kTrueTime = 123,
    kModifierRelativePercent = 124,
    kNewton = 125,
    kLightYear = 126,
    kAbsolutePercent = 127,
    kDroneBandwidth = 128,
    kHours = 129,
    kMoney = 133,
    kLogisticalCapacity = 134,
    kAstronomicalUnit = 135,
    kSlot = 136,
    kBoolean = 137,
    kUnits = 138,
    kBonus = 139,
    kLevel = 140,
    kHardpoints = 141,
    kSex = 142,
    kDatetime = 143,
    kWarpSpeed = 144,
    kSpecializationPercent = 205,
};

// A number as players read it: whole numbers grouped, small ones with the digits that matter.
std::string Number(double v)
{
    // The magnitude picks the format, so -250 gets the same digits as 250. For example 250 uses
    // "0.#", 45.5 uses "0.##" and 0.05 uses "0.####".
    const double a = std::fabs(v);
    if (a >= 1000)
        return FormatFloat("#,##0", v);
    if (a >= 100)
        return FormatFloat("0.#", v);
    if (a >= 1)
        return FormatFloat("0.##", v);
    return FormatFloat("0.####", v);
}

std::string Signed(double v)
{
    // Only the plus is added here, since a negative number brings its own minus; zero stays
    // without a sign.
    return (v > 0 ? "+" : "") + Number(v);
}

} // namespace

bool ShownAttribute(const TDogmaAttribute& attribute)
{
    return attribute.published && !attribute.displayName.empty();
}

TShownParts ShownParts(const TDogmaData& data, const TDogmaAttribute& a, double v)
{
    // The two helpers keep the two forms of a result apart: `in` leaves the text empty, which is
    // how ShownValue recognises a number, and `named` leaves number and unit at their empty
    // values.
    auto in = [](double number, const char* unit) { return TShownParts{number, unit, {}}; };
    auto named = [](std::string text) { return TShownParts{0, {}, std::move(text)}; };
    switch (a.unit) {
    case kLength:
        // The switch to kilometres goes by magnitude: 9999 stays in metres, 12500 becomes 12.5 km.
        return std::fabs(v) >= 10000 ? in(v / 1000, "km") : in(v, "m");
    case kMass:
        return in(v, "kg");
    case kTime:
    case kTrueTime:
        return in(v, "s");
    case kVolume:
        // The escapes are the UTF-8 bytes of a superscript three.
        return in(v, "m\xC2\xB3");
    case kSpeed:
    case kVelocity:
        return in(v, "m/s");
    case kMilliseconds:
        return in(v / 1000, "s");
    case kMillimeters:
        return in(v, "mm");
    case kMultiplier:
        return in(v, "x");
    case kPercentage:
    case kRealPercent:
    case kModifierRelativePercent:
        return in(v, "%");
    case kTeraflops:
        return in(v, "tf");
    case kMegawatts:
        return in(v, "MW");
    case kInverseAbsolutePercent:
    case kInversedModifierPercent:
        // The stored value is the part that remains, so a resonance of 0.55 shows as (1 - 0.55) *
        // 100 = 45 %.
        return in((1 - v) * 100, "%");
    case kModifierPercent:
    case kSpecializationPercent:
        // A multiplier becomes its difference from one: 1.1 gives 10 and 0.9 gives -10.
        return in((v - 1) * 100, "%");
    case kAbsolutePercent:
        return in(v * 100, "%");
    case kRadiansPerSecond:
        return in(v, "rad/s");
    case kHitpoints:
        return in(v, "HP");
    case kCapacitorUnits:
        return in(v, "GJ");
    case kGroupID: {
        // The value is an ID here, and one the data has no group for is shown as the plain number.
        const TDogmaGroup* g = data.Group(static_cast<uint32_t>(WholeValue(v, 0, UINT32_MAX)));
        return g ? named(g->name) : in(v, "");
    }
    case kTypeID: {
        const TDogmaType* t = data.Type(static_cast<uint32_t>(WholeValue(v, 0, UINT32_MAX)));
        return t ? named(t->name) : in(v, "");
    }
    case kAttributeID: {
        // The value is a game attribute ID, while data.attributes is indexed by the dense index
        // this lookup returns, so kNoAttribute has to be ruled out before indexing.
        const uint16_t shown = data.Attribute(static_cast<uint16_t>(WholeValue(v, 0, UINT16_MAX)));
        if (shown == kNoAttribute)
            return in(v, "");
        const TDogmaAttribute& other = data.attributes[shown];
        return named(other.displayName.empty() ? other.name : other.displayName);
    }
    case kSizeClass: {
        // Entry 0 only fills the place so that sizes 1 to 4 index directly; it is never shown. The
        // upper bound given to WholeValue has to follow the table's length.
        static const char* const kSizes[] = {"", "Small", "Medium", "Large", "X-Large"};
        const int64_t size = WholeValue(v, 0, 4);
        return size >= 1 ? named(kSizes[size]) : in(v, "");
    }
    case kAttributePoints:
        return in(v, "points");
    case kNewton:
        return in(v, "N");
    case kLightYear:
        return in(v, "ly");
    case kDroneBandwidth:
        return in(v, "Mbit/s");
    case kHours:
        return in(v, "h");
    case kMoney:
        return in(v, "ISK");
    case kLogisticalCapacity:
        return in(v, "m\xC2\xB3/h");
    case kAstronomicalUnit:
        return in(v, "AU");
    case kWarpSpeed:
        return in(v, "AU/s");
    case kBoolean:
        return named(v != 0 ? "Yes" : "No");
    case kLevel:
        return named("Level " + Number(v));
    case kSex: {
        static const char* const kSexes[] = {"", "Male", "Unisex", "Female"};
        const int64_t sex = WholeValue(v, 0, 3);
        return sex >= 1 ? named(kSexes[sex]) : in(v, "");
    }
    default:
        return in(v, "");
    }
}

std::string ShownValue(const TDogmaData& data, const TDogmaAttribute& a, double v)
{
    const TShownParts p = ShownParts(data, a, v);
    if (!p.text.empty())
        return p.text;
    // Bonuses read with their sign.
    const bool signedUnit = a.unit == kModifierPercent || a.unit == kSpecializationPercent ||
                            a.unit == kModifierRelativePercent || a.unit == kBonus;
    // The sign is taken from the converted number, not the raw value: a kModifierPercent of 0.9
    // reads "-10 %" although 0.9 itself is positive.
    const std::string number = signedUnit ? Signed(p.number) : Number(p.number);
    return p.unit.empty() ? number : number + " " + p.unit;
}

std::vector<TShownAttribute> ShownAttributes(const TDogmaData& data, const TDogmaType& type,
                                             const std::function<double(uint16_t)>& valueOf)
{
    std::vector<TShownAttribute> out;
    for (const TDogmaTypeAttribute& ta : data.AttributesOf(type)) {
        const TDogmaAttribute& a = data.attributes[ta.attribute];
        if (!ShownAttribute(a))
            continue;
        // An empty std::function throws when called, hence the test. `valueOf` receives the dense
        // index, not the game's attribute ID, and the unconverted result is also kept as the
        // entry's raw value.
        const double v = valueOf ? valueOf(ta.attribute) : ta.value;
        out.push_back({ta.attribute, a.displayName, ShownValue(data, a, v), v});
    }
    return out;
}

} // namespace kh

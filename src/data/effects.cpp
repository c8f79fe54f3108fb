#include "data/effects.h"

#include <algorithm>
#include <functional>

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"

#include <cmath>

namespace kh {

namespace {

struct CodeInfo
{
    const char* name;
    bool hasDisplayName;
};

constexpr CodeInfo kCodes[kAttributeCodeCount] = {
    {"cpuOutput", true},
    {"powerOutput", true},
    {"shieldCapacity", true},
    {"capacitorCapacity", true},
    {"armorHP", true},
    {"hullHP", true},
    {"capacitorRecharge", true},
    {"shieldRecharge", true},
    {"velocity", true},
    {"cargo", false},
    {"signatureRadius", false},
    {"targetRange", false},
    {"agility", true},
    {"maxTargetRange", true},
    {"cpuNeed", true},
    {"powerNeed", true},
    {"capacitorNeed", true},
    {"unknown", true},
    {"optimalRange", false},
    {"trackingSpeed", false},
    {"damage", false},
    {"rateOfFire", false},
    {"drones", false},
    {"missileVelocity", false},
    {"kineticMissileDamage", false},
    {"miningAmount", true},
    {"miningSpeed", false},
    {"armorResist", false},
    {"shieldBoost", false},
    {"duration", true},
    {"damageMultiplier", true},
    {"speedBoost", true},
    {"shield (EM)", true},
    {"shield (thermal)", true},
    {"shield (kinetic)", true},
    {"shield (explosive)", true},
    {"armor (EM)", true},
    {"armor (thermal)", true},
    {"armor (kinetic)", true},
    {"armor (explosive)", true},
    {"shieldboost cap", true},
    {"armor repair cap", true},
    {"armor repair duration", true},
    {"armor repair amount", true},
    {"cloaking cpu", true},
    {"warp strength", true},
};

} // namespace

std::string_view AttributeDisplayName(int code)
{
    if (code < 0 || code >= kAttributeCodeCount || !kCodes[code].hasDisplayName)
        return "unknown";
    return kCodes[code].name;
}

std::string_view AttributeCodeName(int code)
{
    if (code < 0 || code >= kAttributeCodeCount)
        return "unknown";
    return kCodes[code].name;
}

bool TEffect::Affects(const TModule* module) const
{
    if (sortedAffected_.size() != AffectedModules.size())
        return std::find(AffectedModules.begin(), AffectedModules.end(), module) != AffectedModules.end();
    return std::binary_search(sortedAffected_.begin(), sortedAffected_.end(), module, std::less<const TModule*>());
}

void TEffect::IndexAffected()
{
    sortedAffected_ = AffectedModules;
    std::sort(sortedAffected_.begin(), sortedAffected_.end(), std::less<const TModule*>());
}

void TEffect::Assign(const TEffect& other)
{
    TypeName = other.TypeName;
    Value = other.Value;
    BaseValue = other.BaseValue;
    Scope = other.Scope;
    SizeClass = other.SizeClass;
    WeaponClass = other.WeaponClass;
    SkillName = other.SkillName;
    IsAbsolute = other.IsAbsolute;
    Attribute = other.Attribute;
    NoSkill = other.NoSkill;
    AffectedModules.insert(AffectedModules.end(), other.AffectedModules.begin(), other.AffectedModules.end());
    IndexAffected();
}

void ParseTypeName(TEffect& e, std::string_view typeName, std::string_view valueText)
{
    e.TypeName = std::string(typeName);
    e.Value = StrToFloatTolerant(valueText);
    e.Scope = esShipType;
    e.Attribute = acUnknown;
    e.SizeClass = kSizeAny;
    e.WeaponClass = kWeaponNone;
    e.IsAbsolute = false;

    const std::string s = AsciiLowerCase(typeName);
    auto has = [&](std::string_view part) { return s.find(part) != std::string::npos; };
    struct Rule
    {
        const char* text;
        uint8_t code;
        bool equals;
    };
    static const Rule kRules[] = {
        {"opt_", acOptimalRange, false},
        {"cap_", acCapacitorNeed, false},
        {"capacitor", acCapacitorCapacity, false},
        {"track_", acTrackingSpeed, false},
        {"dmg_", acDamage, false},
        {"rof_", acRateOfFire, false},
        {"maxvelocity", acVelocity, false},
        {"maxtargetrange", acMaxTargetRange, false},
        {"cargo", acCargo, false},
        {"drones", acDrones, false},
        {"kin_missile", acKineticMissileDamage, false},
        {"missilevelocity", acMissileVelocity, false},
        {"targetrange", acTargetRange, false},
        {"mineramount", acMiningAmount, false},
        {"caprecharge", acCapacitorRecharge, false},
        {"signature", acSignatureRadius, false},
        {"minerspeed", acMiningSpeed, false},
        {"armorresist", acArmorResist, true},
        {"shieldboost", acShieldBoost, true},
        {"damagemultiplier", acDamageMultiplier, false},
        {"agility", acAgility, false},
        {"speedboost", acSpeedBoost, false},
        {"warpstrength", acWarpStrength, false},
        {"shieldem", acShieldEm, false},
        {"shieldthermal", acShieldThermal, false},
        {"shieldkinetic", acShieldKinetic, false},
        {"shieldexplosive", acShieldExplosive, false},
        {"armorem", acArmorEm, false},
        {"armorthermal", acArmorThermal, false},
        {"armorkinetic", acArmorKinetic, false},
        {"armorexplosive", acArmorExplosive, false},
        {"shieldboostcap", acShieldBoostCap, false},
        {"armorrepairamount", acArmorRepairAmount, false},
        {"armorrepairduration", acArmorRepairDuration, false},
        {"armorrepaircap", acArmorRepairCap, false},
        {"cloakcpu", acCloakCpu, false},
        {"cpu", acCpuOutput, false},
        {"shield", acShieldCapacity, false},
        {"armor", acArmorHP, false},
    };
    for (const Rule& r : kRules) {
        if (r.equals ? s == r.text : has(r.text)) {
            e.Attribute = r.code;
            if (r.code == acDrones)
                e.IsAbsolute = true;
            break;
        }
    }
    if (s.size() >= 2) {
        std::string_view tail = std::string_view(s).substr(s.size() - 2);
        if (tail == "_s")
            e.SizeClass = kSizeSmall;
        else if (tail == "_m")
            e.SizeClass = kSizeMedium;
        else if (tail == "_l")
            e.SizeClass = kSizeLarge;
    }
    if (has("hybrid"))
        e.WeaponClass = kWeaponHybrid;
    else if (has("laser"))
        e.WeaponClass = kWeaponLaser;
    else if (has("launcher"))
        e.WeaponClass = kWeaponLauncher;
    else if (has("proj"))
        e.WeaponClass = kWeaponProjectile;
    else if (has("miner"))
        e.WeaponClass = kWeaponMining;
}

double ApplyEffect(const TEffect& e, double level, double value)
{
    if (IsUnset(value))
        return value;
    if (e.IsAbsolute)
        return value + level * e.EffectiveValue();
    return value * (level * e.EffectiveValue() / 100 + 1);
}

void TPenaltyList::AddModifier(const TModule* source, double value)
{
    TModifierObject m;
    m.Value = value > 1 ? value / 100 : value;
    m.Source = source;
    m.Penalised = source != nullptr;
    items_.push_back(m);
}

TPenaltyList::TStacking TPenaltyList::Stack(double base) const
{
    TStacking r;
    double p = 1;
    double u = 1;
    int n = 0;
    double b = 1;
    if (!items_.empty()) {
        for (const TModifierObject& m : items_) {
            if (m.Source) {
                p *= 1 - m.Value;
                ++n;
            } else {
                u *= 1 - m.Value;
            }
        }
        r.description =
            Format("base=%s, stack penalty: %s", FormatFloat("0.##", base) + "%", FormatFloat("0.##", p) + "%");
        if (n > 1)
            p = std::pow(p, std::pow(static_cast<double>(n), -0.25));
        b = p * u;
        if (n > 1)
            r.description = Format("%s -> %s%s (%d modules)", r.description, FormatFloat("0.##", p), "%", n);
    }
    r.resistance = 1 - base + base * (1 - b);
    return r;
}

void TPenaltyList::AssignList(const TPenaltyList& other)
{
    if (&other == this)
        return;
    items_ = other.items_;
}

std::string_view ChangeText(int code)
{
    switch (code) {
    case 0:
        return "increased CPU from %s to %s";
    case 1:
        return "increased powerOutput from %s to %s";
    case 2:
        return "increased shield capacity from %s to %s";
    case 3:
        return "increased capacitor capacity from %s to %s";
    case 4:
        return "increased armor hitpoints from %s to %s";
    case 5:
        return "increased hull hitpoints from %s to %s";
    case 6:
        return "decreased capacitor rechargerate from %s to %s";
    case 7:
        return "decreased shield rechargerate from %s to %s";
    case 8:
        return "increased max velocity from %s to %s";
    case 9:
        return "increased cargosize from %s to %s";
    case 12:
        return "modified agility from %s to %s";
    case 13:
        return "increased max target range from %s to %s";
    case 14:
        return "decreases CPU need of %s from %s to %s";
    case 15:
        return "decreases power need of %s from %s to %s";
    case 16:
        return "decreased %s capacitor need from %s to %s";
    case 18:
        return "increased optimal range of %s from %s to %s";
    case 19:
        return "increased tracking speed of %s from %s to %s";
    case 21:
        return "increased rate of fire of %s from %s to %s";
    case 25:
        return "increased mining amount of %s from %s to %s";
    case 26:
        return "increased mining speed of %s from %s to %s";
    case 27:
        return "decreased armor damage resonance from %s to %s";
    case 28:
        return "increased shield boost of %s from %s to %s";
    case 29:
        return "changed %s duration from %s to %s";
    case 30:
        return "increased damage of %s from %s to %s";
    case 31:
        return "increased speed boost of %s from %s to %s";
    case 32:
    case 33:
    case 34:
    case 35:
        return "increased shield resistance from %s to %s";
    case 36:
    case 37:
    case 38:
    case 39:
        return "increased armor resistance from %s to %s";
    case 40:
        return "decreased shield booster cap use from %s to %s";
    case 41:
        return "decreased armor repair cap from %s to %s";
    case 42:
        return "decreased armor repair duration from %s to %s";
    case 43:
        return "increased armor repair amount from %s to %s";
    case 44:
        return "decreased cloaking cpu need from %s to %s";
    case 45:
        return "increated warp strength from %s to %s";
    default:
        return "unknown %s %s";
    }
}

namespace {

std::string_view BonusTemplate(int code)
{
    switch (code) {
    case 0:
        return "%sincrease CPU output by %s";
    case 1:
        return "%sincrease power output by %s";
    case 2:
        return "%sincrease shield by %s";
    case 3:
        return "%sincrease max capacitor by %s";
    case 4:
        return "%sincrease armor by %s";
    case 5:
        return "%sincrease hull by %s";
    case 6:
        return "%sdecrease capacitor recharge by %s";
    case 8:
        return "%sincrease max velocity by %s";
    case 9:
        return "%sincrease cargosize by %s";
    case 10:
        return "%sdecrease signature radius by %s";
    case 11:
        return "%sincrease target range by %s";
    case 12:
        return "%sincrease agility by %s";
    case 13:
        return "%sincreate max target range by %s";
    case 16:
        return "decrease %s capacitor use by %s";
    case 18:
        return "increase optimal range of %s by %s";
    case 19:
        return "increase tracking speed of %s by %s";
    case 20:
        return "increase damage of %s by %s";
    case 21:
        return "increase rate of fire of %s by %s";
    case 22:
        return "%sincrease max number of drones by %s";
    case 23:
        return "%sincrease missile velocity by %s";
    case 24:
        return "%sincrease kinetic damage by %s";
    case 25:
        return "%sincrease mining amount by %s";
    case 26:
        return "%sincrease mining speed by %s";
    case 27:
        return "%sdecrease armor dmg resonance by %s";
    case 28:
        return "%sincrease shield boost by %s";
    case 29:
        return "change %s duration by %s";
    case 30:
        return "%sincrease damage by %s";
    case 31:
        return "%sincrease speed boost by %s";
    case 32:
        return "%sincrease shield EM resistance  by %s";
    case 33:
        return "%sincrease thermal shield resistance  by %s";
    case 34:
        return "%sincrease kinetic shield resistance  by %s";
    case 35:
        return "%sincrease explosive shield resistance  by %s";
    case 36:
        return "%sincrease armor EM resistance  by %s";
    case 37:
        return "%sincrease armor thermal resistance  by %s";
    case 38:
        return "%sincrease armor kinetic resistance  by %s";
    case 39:
        return "%sincrease armor explosive resistance  by %s";
    case 40:
        return "%sdecrease shield booster cap use by %s";
    case 41:
        return "%sdecrease armor repair cap by %s";
    case 42:
        return "%sdecrease armor repair duration by %s";
    case 43:
        return "%sincrease armor repair amount by %s";
    case 44:
        return "%sdecrease cloaking cpu need by %s";
    case 45:
        return "%sincreate warp strength by %s";
    default:
        return "%s%sunknown";
    }
}

} // namespace

std::string BonusText(const TEffect& e)
{
    std::string amount = FormatFloat("0", e.EffectiveValue());
    if (!e.IsAbsolute)
        amount += "%";
    std::string weapon;
    switch (e.WeaponClass) {
    case kWeaponProjectile:
        weapon = "%s projectile turret";
        break;
    case kWeaponLauncher:
        weapon = "launcher";
        break;
    case kWeaponMining:
        weapon = "mining laser";
        break;
    case kWeaponLaser:
        weapon = "%s laser turret";
        break;
    case kWeaponHybrid:
        weapon = "%s hybrid turret";
        break;
    default:
        break;
    }
    if (weapon.find("%s") != std::string::npos) {
        switch (e.SizeClass) {
        case kSizeLarge:
            weapon = Format(weapon, "large");
            break;
        case kSizeMedium:
            weapon = Format(weapon, "medium");
            break;
        case kSizeSmall:
            weapon = Format(weapon, "small");
            break;
        default:
            weapon = ReplaceAllNoCase(weapon, "%s ", "");
            break;
        }
    }
    return Format(BonusTemplate(e.Attribute), weapon, amount);
}

} // namespace kh

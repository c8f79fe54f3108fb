/*
 * Sorts the records of a rules document into lists of "name=text" lines, picked by what their path
 * contains, and later tests ship and module types against the two exclusion lists. Interpret fills
 * the lists during Load; the tests split the stored lines anew on each call, so the lists must be
 * filled first. Module rules by market category are handed on to the TModuleList given at
 * construction. DeriveWeaponClass stands apart: it uses none of the lists and works from the
 * charge groups and mining amount of the module passed in.
 */
#include "data/master.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"

namespace kh {

namespace {

struct Rule
{
    std::string key;
    std::string pattern;
};

// Splits at the first "=", so a pattern may itself hold "=". Both halves are lowercased, so the
// subject must be lowercased too before it is compared. A line without "=" gets an empty pattern.
Rule SplitRule(const std::string& line)
{
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return {AsciiLowerCase(line), {}};
    return {AsciiLowerCase(line.substr(0, eq)), AsciiLowerCase(line.substr(eq + 1))};
}

// Without "*" the subject must equal the pattern; with "*" the rest must occur in it. An empty
// pattern matches nothing.
bool PatternMatches(const std::string& subject, const std::string& pattern)
{
    if (!Contains(pattern, "*"))
        return !pattern.empty() && subject == pattern;
    // The place of the star is not kept: "*shuttle" and "shuttle*" both look for "shuttle"
    // anywhere in the subject. A lone "*" leaves nothing to look for and fails.
    std::string rest;
    for (char c : pattern)
        if (c != '*')
            rest.push_back(c);
    return !rest.empty() && Contains(subject, rest);
}

// The names must be spelled exactly as in kChargeGroupNames: for an unknown one ChargeGroupBit
// gives -1, which the cast would turn into a huge bit position.
TChargeGroups GroupSet(std::initializer_list<std::string_view> names)
{
    TChargeGroups s;
    for (auto n : names)
        s.set(static_cast<size_t>(ChargeGroupBit(n)));
    return s;
}

// True when s has no bit outside x. An empty s lies within any x, so DeriveWeaponClass deals with
// the empty set before it calls this.
bool Within(const TChargeGroups& s, const TChargeGroups& x)
{
    return (s & ~x).none();
}

} // namespace

uint16_t TMasterProcessor::Load(const std::filesystem::path& file)
{
    uint16_t r = ReadFromFile(file);
    loaded = r == kResultOk;
    return r;
}

// Appends to the lists without clearing them. The order of the tests matters: a path that contains
// "parser\" is not looked at again for "ships\" or "modules\", even if no parser list takes it.
void TMasterProcessor::Interpret(const TNodeList& nodes)
{
    for (const TElementNode& n : nodes) {
        std::string_view p = n.path;
        const std::string line = Format("%s=%s", n.name, n.text);
        if (n.name == "version") {
            version = StrToIntDef(n.text, -1);
        } else if (Contains(p, "parser\\")) {
            if (Contains(p, "moduleSizes")) {
                if (Contains(p, "large\\"))
                    largeRules.push_back(line);
                else if (Contains(p, "medium\\"))
                    mediumRules.push_back(line);
                else if (Contains(p, "small\\"))
                    smallRules.push_back(line);
            } else if (Contains(p, "weaponTypes")) {
                if (Contains(p, "hybrid\\"))
                    hybridRules.push_back(line);
                else if (Contains(p, "projectile\\"))
                    projectileRules.push_back(line);
                else if (Contains(p, "laser\\"))
                    laserRules.push_back(line);
                else if (Contains(p, "launcher\\"))
                    launcherWeaponRules.push_back(line);
                else if (Contains(p, "miner\\"))
                    minerRules.push_back(line);
            }
        } else if (Contains(p, "ships\\")) {
            if (Contains(p, "exclude\\"))
                shipExclusions.push_back(line);
        } else if (Contains(p, "modules\\")) {
            if (Contains(p, "exclude\\")) {
                moduleExclusions.push_back(line);
            } else if (Contains(p, "hiSlots\\")) {
                // Turret and launcher lines are stored twice, here and in their own narrower list.
                hiSlotRules.push_back(line);
                if (Contains(p, "turrets\\"))
                    turretRules.push_back(line);
                else if (Contains(p, "launchers\\"))
                    launcherRules.push_back(line);
            } else if (Contains(p, "medSlots\\")) {
                medSlotRules.push_back(line);
            } else if (Contains(p, "loSlots\\")) {
                loSlotRules.push_back(line);
            }
        }
    }
}

bool TMasterProcessor::IsShipExcluded(const TShip& ship) const
{
    // Starts empty, so a line with some other key that precedes any "cat" or "name" line matches
    // nothing.
    std::string subject;
    for (const std::string& line : shipExclusions) {
        Rule r = SplitRule(line);
        // A key other than "cat" or "name" tests the subject of the line before it.
        if (r.key == "cat")
            subject = AsciiLowerCase(ship.groupName);
        else if (r.key == "name")
            subject = AsciiLowerCase(ship.typeName);
        if (PatternMatches(subject, r.pattern))
            return true;
    }
    return false;
}

bool TMasterProcessor::IsModuleExcluded(const TModule& module) const
{
    std::string subject;
    for (const std::string& line : moduleExclusions) {
        Rule r = SplitRule(line);
        if (r.key == "cat") {
            // Category rules are tested against the market path, not a group name, and have no
            // effect without a module list. They leave the subject alone, so a later line with
            // another key still tests the last "name" subject.
            if (modules_ && modules_->MatchesMarketPath(module.groupID, r.pattern))
                return true;
            continue;
        }
        if (r.key == "name")
            subject = AsciiLowerCase(module.typeName);
        if (PatternMatches(subject, r.pattern))
            return true;
    }
    return false;
}

void TMasterProcessor::DeriveWeaponClass(TModule& m)
{
    static const TChargeGroups kCapBooster = GroupSet({"Capacitor Booster Charge"});
    static const TChargeGroups kHybrid = GroupSet({"Hybrid Ammo", "Advanced Railgun Ammo", "Advanced Blaster Ammo"});
    static const TChargeGroups kLaser =
        GroupSet({"Frequency Crystal", "Advanced Beam Laser Crystal", "Advanced Pulse Laser Crystal"});
    static const TChargeGroups kMissile =
        GroupSet({"Light Missile", "FoF Light Missile", "Defender Missile", "Cruise Missile", "FoF Cruise Missile",
                  "Heavy Missile", "FoF Heavy Missile", "Rocket", "FOF Missile", "Torpedo"});
    static const TChargeGroups kMining = GroupSet({"Mining Crystal"});
    static const TChargeGroups kScanner = GroupSet({"Scanner Probe"});
    static const TChargeGroups kSurvey = GroupSet({"Survey Probe"});
    static const TChargeGroups kProjectile = GroupSet({"Ammo", "Advanced Artillery Ammo", "Advanced Autocannon Ammo"});
    static const TChargeGroups kTurret = kHybrid | kLaser | kMining | kProjectile;

    const TChargeGroups& s = m.chargeGroups;
    if (s.none()) {
        m.WeaponClass = kWeaponNone;
        m.hardpoint = kHardpointNone;
    } else {
        if (Within(s, kCapBooster))
            m.WeaponClass = kWeaponCapBooster;
        else if (Within(s, kHybrid))
            m.WeaponClass = kWeaponHybrid;
        else if (Within(s, kLaser))
            m.WeaponClass = kWeaponLaser;
        else if (Within(s, kMissile))
            m.WeaponClass = kWeaponLauncher;
        else if (Within(s, kMining))
            m.WeaponClass = kWeaponMining;
        else if (Within(s, kScanner))
            m.WeaponClass = kWeaponScannerProbe;
        else if (Within(s, kSurvey))
            m.WeaponClass = kWeaponSurveyProbe;
        else if (Within(s, kProjectile))
            m.WeaponClass = kWeaponProjectile;
        else
            m.WeaponClass = kWeaponNone;
        // Judged apart from the class, against the union of the turret groups. A module taking
        // both "Frequency Crystal" and "Mining Crystal" fits no single class and gets kWeaponNone,
        // yet its hardpoint is a turret.
        m.hardpoint = Within(s, kTurret) ? kHardpointTurret : Within(s, kMissile) ? kHardpointLauncher : kHardpointNone;
    }
    // Comes last because it overrides the charge groups: a module with a mining amount is a mining
    // turret even if it takes no charges.
    if (!IsUnset(m.miningAmount)) {
        m.WeaponClass = kWeaponMining;
        m.hardpoint = kHardpointTurret;
    }
}

} // namespace kh

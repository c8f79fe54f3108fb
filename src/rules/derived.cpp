/*
 * Works out the figures a fit is compared by (volley, effective hit points, align time), turns a
 * filled-in TDerived into display texts, keeps damage profiles and lists limits that are exceeded.
 * The functions keep no changing state between calls. Input that is unset or unusable gives 0 in
 * the calculations, and in most optional texts an empty string, so a missing value never reaches a
 * formula. WriteDamageProfiles produces the lines that ReadDamageProfiles parses, so the two must
 * change together.
 */
#include "rules/derived.h"

#include "common/text.h"

#include "common/format.h"
#include "common/numbers.h"
#include "rules/calc.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kh {

// Sums the four damage types of the charge, or of the module itself when none is loaded, then
// multiplies and applies bonuses. An empty slot or a module without damage gives 0.
double Volley(const TSlot& slot, const TFittedShip& ship, const TEffects* effects, const TCharacter* character)
{
    const TModule* m = slot.Module;
    if (!m)
        return 0;
    // A turret or launcher deals its charge's damage; a few weapons carry their own.
    const TModule* source = slot.Charge ? slot.Charge : m;
    double damage = 0;
    // Unset types are skipped, so a charge that lists only 80 thermal and 20 kinetic sums to 100.
    for (double d : {source->emDamage, source->thermalDamage, source->kineticDamage, source->explosiveDamage})
        if (!IsUnset(d))
            damage += d;
    if (damage <= 0)
        return 0;
    // The weapon's own multiplier goes in before the bonuses: 100 from the charge at a multiplier
    // of 3 enters ModuleValue as 300.
    if (!IsUnset(m->damageMultiplier))
        damage *= m->damageMultiplier;
    // The weapon's bonuses (its skills, the hull's), then the charge's (missile skills name the
    // missiles, not the launchers).
    damage = ModuleValue(effects, &ship, character, &slot, damage, acDamage, m);
    if (slot.Charge)
        damage = ModuleValue(effects, nullptr, character, &slot, damage, acDamage, slot.Charge);
    return damage;
}

// Divides the hit points by the weighted share of damage that gets through. With equal weights of
// 25 and resistances of 0, 0.2, 0.4 and 0.6, 70 of 100 gets through, so 1,000 hit points count as
// about 1,429.
double EffectiveHitPoints(double hitPoints, const double resistances[4], const TDamageProfile& profile)
{
    const double weights[4] = {profile.em, profile.thermal, profile.kinetic, profile.explosive};
    double total = 0;
    double through = 0;
    for (int i = 0; i < 4; ++i) {
        // Negative weights count as 0. Only the proportions matter, because the sum of the weights
        // is divided out at the end.
        const double w = std::max(0.0, weights[i]);
        total += w;
        // Without the clamp a resistance above 1 would subtract from the damage that the other
        // types let through.
        through += w * (1 - std::clamp(resistances[i], 0.0, 1.0));
    }
    // A profile whose weights are all 0 ends here too, before anything is divided.
    if (IsUnset(hitPoints) || hitPoints <= 0 || total <= 0)
        return 0;
    // When nothing gets through, a huge but finite factor replaces the division by zero.
    return through <= 0 ? hitPoints * 1e9 : hitPoints * total / through;
}

double AlignTime(const TFittedShip& ship)
{
    if (IsUnset(ship.agility) || IsUnset(ship.mass) || ship.agility <= 0 || ship.mass <= 0)
        return 0;
    // An agility of 3 and a mass of 1,000,000 give about 4.16 seconds.
    return std::log(4.0) * ship.agility * ship.mass / 1e6;
}

TDerivedTexts DerivedTexts(const TDerived& d, double capacitorCapacity)
{
    TDerivedTexts t;
    t.dps = FormatFloat("0.0", d.dps);
    t.volley = FormatFloat("0.0", d.volley);
    // Spooling weapons: full spool, and where it starts.
    if (d.unspooledDps)
        t.dps += " spooled up (" + FormatFloat("0.0", *d.unspooledDps) + " at first)";
    if (d.unspooledVolley)
        t.volley += " spooled up (" + FormatFloat("0.0", *d.unspooledVolley) + " at first)";
    t.droneDps = FormatFloat("0.0", d.droneDps) + " (volley " + FormatFloat("0.0", d.droneVolley) + ")";
    t.ehp = FormatFloat("0", d.ehpTotal);
    t.ehpLayers =
        FormatFloat("0", d.ehpShield) + " / " + FormatFloat("0", d.ehpArmor) + " / " + FormatFloat("0", d.ehpHull);
    // AlignTime returns 0 for unknown mass or agility, which shows as an empty text rather than
    // "0.00 s".
    t.align = d.alignTime > 0 ? FormatFloat("0.00", d.alignTime) + " s" : std::string();
    // The drain is tested first, so a fit that uses no capacitor never gets a percentage or a
    // time. The settling level is in units: 750 of a capacity of 1,000 reads "stable at 75 %".
    if (d.capacitorDrain <= 0)
        t.capacitor = "no module uses it";
    else if (d.capacitorStable && !IsUnset(capacitorCapacity) && capacitorCapacity > 0)
        t.capacitor = "stable at " + FormatFloat("0", *d.capacitorStable * 100 / capacitorCapacity) + " %";
    else
        t.capacitor = "lasts " + FormatFloat("0", d.secondsToEmpty) + " s";
    auto known = [](double v) { return !IsUnset(v); };
    std::string tank;
    // Only layers with a positive rate are joined, as in "120.0 shield, 80.0 armor", and the unit
    // is added once after the last.
    for (const auto& [value, layer] :
         {std::pair{d.shieldBoostPerSecond, "shield"}, std::pair{d.armorRepairPerSecond, "armor"},
          std::pair{d.hullRepairPerSecond, "hull"}})
        if (known(value) && value > 0)
            tank += (tank.empty() ? "" : ", ") + FormatFloat("0.0", value) + " " + layer;
    // With nothing repairing, the shield figure alone tells a known zero from numbers that were
    // never worked out, which leave the text empty.
    if (!tank.empty())
        t.tank = tank + " HP/s";
    else if (known(d.shieldBoostPerSecond))
        t.tank = "no repairer running";
    if (known(d.passiveShieldPerSecond))
        t.passiveShield = FormatFloat("0.0", d.passiveShieldPerSecond) + " HP/s at peak";
    t.capacitorUse = FormatFloat("0.00", d.capacitorDrain) + " GJ/s";
    if (known(d.mass))
        t.mass = FormatFloat("#,##0", d.mass) + " kg";
    if (known(d.signatureRadius))
        t.signature = FormatFloat("0.#", d.signatureRadius) + " m";
    if (known(d.warpSpeed))
        t.warpSpeed = FormatFloat("0.##", d.warpSpeed) + " AU/s";
    if (known(d.sensorStrength) && d.sensorStrength > 0)
        t.sensors = FormatFloat("0.#", d.sensorStrength) + (d.sensorType.empty() ? "" : " " + d.sensorType);
    return t;
}

// The table is built on the first call and the reference stays valid afterwards. Each row's
// weights run EM, thermal, kinetic, explosive and add up to 100.
const std::vector<TDamageProfilePreset>& DamageProfilePresets()
{
    // The pirate factions' shares are those players publish for their rats' damage, rounded.
    static const std::vector<TDamageProfilePreset> presets = {
        {"Uniform", {25, 25, 25, 25}},         {"EM / thermal", {50, 50, 0, 0}},
        {"Thermal / kinetic", {0, 50, 50, 0}}, {"Kinetic / explosive", {0, 0, 50, 50}},
        {"EM only", {100, 0, 0, 0}},           {"Thermal only", {0, 100, 0, 0}},
        {"Kinetic only", {0, 0, 100, 0}},      {"Explosive only", {0, 0, 0, 100}},
        {"Guristas", {0, 20, 80, 0}},          {"Serpentis", {0, 45, 55, 0}},
        {"Blood Raiders", {50, 48, 0, 2}},     {"Sansha's Nation", {53, 47, 0, 0}},
        {"Angel Cartel", {7, 9, 22, 62}},      {"Rogue drones", {0, 0, 45, 55}},
    };
    return presets;
}

std::vector<TDamageProfilePreset> ReadDamageProfiles(std::string_view text)
{
    std::vector<TDamageProfilePreset> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line break is still read; stepping past its end then stops the
        // loop.
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        // Splitting at the last equals sign lets a hand-written name contain one.
        const size_t eq = line.rfind('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        TDamageProfilePreset p{Trim(line.substr(0, eq)), {}};
        std::string_view rest = std::string_view(line).substr(eq + 1);
        bool good = !p.name.empty();
        // Exactly four whole numbers from 0 to 100 are required, though their sum is not checked.
        // "Mine=10,20,30" fails at the third number, which needs a comma after it, and a fifth
        // number fails at the fourth, which must have none.
        for (size_t k = 0; k < 4 && good; ++k) {
            const size_t comma = rest.find(',');
            const int v = StrToIntDef(Trim(rest.substr(0, comma)), -1);
            good = v >= 0 && v <= 100 && (k == 3 ? comma == std::string_view::npos : comma != std::string_view::npos);
            p.weights[k] = v;
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        if (good)
            out.push_back(std::move(p));
    }
    return out;
}

std::string WriteDamageProfiles(const std::vector<TDamageProfilePreset>& profiles)
{
    std::string out;
    for (const TDamageProfilePreset& p : profiles) {
        std::string name = p.name;
        // A line break or equals sign in a name would upset the one-line format, so each becomes a
        // space.
        for (char& c : name)
            if (c == '\n' || c == '\r' || c == '=')
                c = ' ';
        out += Format("%s=%d,%d,%d,%d\n", name, p.weights[0], p.weights[1], p.weights[2], p.weights[3]);
    }
    return out;
}

std::string_view ProblemCode(TProblemKind kind)
{
    // Indexed by the enum's value without a bounds check: the order must match TProblemKind, and a
    // new kind needs an entry here and in AddOverProblem's table.
    static constexpr std::string_view kCodes[] = {
        "cpu",      "power",     "calibration",  "turretHardpoints", "launcherHardpoints",
        "droneBay", "bandwidth", "dronesInSpace"};
    return kCodes[static_cast<size_t>(kind)];
}

void AddOverProblem(std::vector<TFitProblem>& problems, TProblemKind kind, double used, double has)
{
    static constexpr std::string_view kWhat[] = {"CPU",       "power",     "calibration",     "turrets",
                                                 "launchers", "drone bay", "drone bandwidth", "drones in space"};
    // The small tolerance keeps rounding in summed decimals from reporting a fit that exactly
    // meets its limit. Using 100.5 of 100 gives "CPU: 100.5 used of 100".
    if (!IsUnset(used) && !IsUnset(has) && used > has + 1e-6)
        problems.push_back({kind, Format("%s: %s used of %s", kWhat[static_cast<size_t>(kind)],
                                         FormatFloat("0.##", used), FormatFloat("0.##", has))});
}

} // namespace kh

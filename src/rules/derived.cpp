#include "rules/derived.h"

#include "common/format.h"
#include "common/numbers.h"
#include "rules/calc.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kh {

double Volley(const TSlot& slot, const TFittedShip& ship, const TEffects* effects, const TCharacter* character)
{
    const TModule* m = slot.Module;
    if (!m)
        return 0;
    // A turret or launcher deals its charge's damage; a few weapons carry their own.
    const TModule* source = slot.Charge ? slot.Charge : m;
    double damage = 0;
    for (double d : {source->emDamage, source->thermalDamage, source->kineticDamage, source->explosiveDamage})
        if (!IsUnset(d))
            damage += d;
    if (damage <= 0)
        return 0;
    if (!IsUnset(m->damageMultiplier))
        damage *= m->damageMultiplier;
    // The weapon's bonuses (its skills, the hull's), then the charge's (missile skills name the
    // missiles, not the launchers).
    damage = ModuleValue(effects, &ship, character, &slot, damage, acDamage, m);
    if (slot.Charge)
        damage = ModuleValue(effects, nullptr, character, &slot, damage, acDamage, slot.Charge);
    return damage;
}

double EffectiveHitPoints(double hitPoints, const double resistances[4], const TDamageProfile& profile)
{
    const double weights[4] = {profile.em, profile.thermal, profile.kinetic, profile.explosive};
    double total = 0;
    double through = 0;
    for (int i = 0; i < 4; ++i) {
        const double w = std::max(0.0, weights[i]);
        total += w;
        through += w * (1 - std::clamp(resistances[i], 0.0, 1.0));
    }
    if (IsUnset(hitPoints) || hitPoints <= 0 || total <= 0)
        return 0;
    return through <= 0 ? hitPoints * 1e9 : hitPoints * total / through;
}

double AlignTime(const TFittedShip& ship)
{
    if (IsUnset(ship.agility) || IsUnset(ship.mass) || ship.agility <= 0 || ship.mass <= 0)
        return 0;
    return std::log(4.0) * ship.agility * ship.mass / 1e6;
}

TDerivedTexts DerivedTexts(const TDerived& d, double capacitorCapacity)
{
    TDerivedTexts t;
    t.dps = FormatFloat("0.0", d.dps);
    t.volley = FormatFloat("0.0", d.volley);
    t.droneDps = FormatFloat("0.0", d.droneDps) + " (volley " + FormatFloat("0.0", d.droneVolley) + ")";
    t.ehp = FormatFloat("0", d.ehpTotal);
    t.ehpLayers =
        FormatFloat("0", d.ehpShield) + " / " + FormatFloat("0", d.ehpArmor) + " / " + FormatFloat("0", d.ehpHull);
    t.align = d.alignTime > 0 ? FormatFloat("0.00", d.alignTime) + " s" : std::string();
    if (d.capacitorDrain <= 0)
        t.capacitor = "no module uses it";
    else if (d.capacitorStable && !IsUnset(capacitorCapacity) && capacitorCapacity > 0)
        t.capacitor = "stable at " + FormatFloat("0", *d.capacitorStable * 100 / capacitorCapacity) + " %";
    else
        t.capacitor = "lasts " + FormatFloat("0", d.secondsToEmpty) + " s";
    return t;
}

std::string_view ProblemCode(TProblemKind kind)
{
    static constexpr std::string_view kCodes[] = {
        "cpu",      "power",     "calibration",  "turretHardpoints", "launcherHardpoints",
        "droneBay", "bandwidth", "dronesInSpace"};
    return kCodes[static_cast<size_t>(kind)];
}

void AddOverProblem(std::vector<TFitProblem>& problems, TProblemKind kind, double used, double has)
{
    static constexpr std::string_view kWhat[] = {"CPU",       "power",     "calibration",     "turrets",
                                                 "launchers", "drone bay", "drone bandwidth", "drones in space"};
    if (!IsUnset(used) && !IsUnset(has) && used > has + 1e-6)
        problems.push_back({kind, Format("%s: %s used of %s", kWhat[static_cast<size_t>(kind)],
                                         FormatFloat("0.##", used), FormatFloat("0.##", has))});
}

} // namespace kh

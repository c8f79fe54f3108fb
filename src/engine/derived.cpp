#include "engine/derived.h"

#include "engine/calc.h"
#include "engine/cap_analysis.h"

#include <algorithm>
#include <cmath>

namespace kh {

double Volley(const TSlot& slot, const TShip& ship, const TEffects* effects, const TCharacter* character)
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

double AlignTime(const TShip& ship)
{
    if (IsUnset(ship.agility) || IsUnset(ship.mass) || ship.agility <= 0 || ship.mass <= 0)
        return 0;
    return std::log(4.0) * ship.agility * ship.mass / 1e6;
}

TDerived ComputeDerived(const TFit& fit, const TDamageProfile& profile)
{
    TDerived d;
    if (!fit.ActiveShip())
        return d;
    const TShip& s = fit.DisplayShip();
    for (const auto& row : fit.Slots()) {
        for (const TSlot& slot : row) {
            if (!slot.Module || !slot.Active)
                continue;
            const double cycle = CycleTime(slot, s);
            const double need = CapacitorNeed(slot, s);
            if (!IsUnset(need) && need > 0 && !IsUnset(cycle) && cycle > 0)
                d.capacitorDrain += need / (cycle / 1000);
            const double volley = Volley(slot, s, fit.Effects(), fit.SelectedCharacter());
            if (volley <= 0)
                continue;
            const double dps = !IsUnset(cycle) && cycle > 0 ? volley / (cycle / 1000) : 0;
            d.weapons.push_back({slot.Index(), slot.Module->typeName, volley, dps});
            d.volley += volley;
            d.dps += dps;
        }
    }
    const double shield[4] = {s.ResonanceNow(rkShieldEm), s.ResonanceNow(rkShieldThermal),
                              s.ResonanceNow(rkShieldKinetic), s.ResonanceNow(rkShieldExplosive)};
    const double armor[4] = {s.ResonanceNow(rkArmorEm), s.ResonanceNow(rkArmorThermal), s.ResonanceNow(rkArmorKinetic),
                             s.ResonanceNow(rkArmorExplosive)};
    const double hull[4] = {0, 0, 0, 0}; // the program keeps no hull resistances
    auto unsetAsNone = [&s](TResistanceKind k, double r) { return IsUnset(s.BaseResonance(k)) ? 0.0 : r; };
    double shieldRes[4], armorRes[4];
    const TResistanceKind shieldKinds[4] = {rkShieldEm, rkShieldThermal, rkShieldKinetic, rkShieldExplosive};
    const TResistanceKind armorKinds[4] = {rkArmorEm, rkArmorThermal, rkArmorKinetic, rkArmorExplosive};
    for (int i = 0; i < 4; ++i) {
        shieldRes[i] = unsetAsNone(shieldKinds[i], shield[i]);
        armorRes[i] = unsetAsNone(armorKinds[i], armor[i]);
    }
    d.ehpShield = EffectiveHitPoints(s.shieldCapacity, shieldRes, profile);
    d.ehpArmor = EffectiveHitPoints(s.armorHP, armorRes, profile);
    d.ehpHull = EffectiveHitPoints(s.hp, hull, profile);
    d.ehpTotal = d.ehpShield + d.ehpArmor + d.ehpHull;
    d.alignTime = AlignTime(s);
    d.capacitorStable = StableLevel(s, d.capacitorDrain);
    if (!d.capacitorStable && d.capacitorDrain > 0 && !IsUnset(s.capacitorCapacity) && s.capacitorCapacity > 0 &&
        !IsUnset(s.rechargeRate) && s.rechargeRate > 0) {
        // From full to empty: the time to lose each slice of the capacitor at the drain less the
        // recharge at that level, added up. The recharge is the slope of the core's curve
        // C(t) = c (1 - 1 / cosh(5t / tau)) at the level x = C / c: 5c / tau (1 - x) sqrt(x (2 - x)).
        const double c = s.capacitorCapacity;
        const double tau = s.rechargeRate / 1000; // seconds
        constexpr int kSlices = 400;
        double seconds = 0;
        for (int i = 0; i < kSlices; ++i) {
            const double x = (i + 0.5) / kSlices;
            const double recharge = 5 * c / tau * (1 - x) * std::sqrt(x * (2 - x));
            const double net = d.capacitorDrain - recharge;
            seconds += net > 0 ? c / kSlices / net : 0;
        }
        d.secondsToEmpty = seconds;
    }
    return d;
}

} // namespace kh

// What every view reads of a computed fit, whichever rules computed it.

#include "rules/rules.h"

#include "common/format.h"
#include "common/numbers.h"

#include <algorithm>
#include <cmath>

namespace kh {

// weak_from_this().lock() gives a null keepRules when no shared_ptr owns the rule set, where
// shared_from_this() would throw. Such a rule set must outlive the result, since the functions
// below call through the plain rules pointer.
TFitResult::TFitResult(const TRules& by, TDateTime now) : rules(&by), keepRules(by.weak_from_this().lock()), ship(now)
{}

void FinishResult(TFitResult& r)
{
    // The hit points and resistances must be filled before this runs. Only the four effective hit
    // point fields are written back; the other numbers stay as the rules left them.
    const TDerived d = ComputeDerived(r);
    r.numbers.ehpShield = d.ehpShield;
    r.numbers.ehpArmor = d.ehpArmor;
    r.numbers.ehpHull = d.ehpHull;
    r.numbers.ehpTotal = d.ehpTotal;
}

TDerived ComputeDerived(const TFitResult& r, const TDamageProfile& profile)
{
    // Numbers that do not depend on the damage profile pass through in this copy, and the result
    // stays untouched, so a view can ask for several profiles in turn.
    TDerived d = r.numbers;
    d.ehpShield = EffectiveHitPoints(r.hitPoints[0], r.resistances[0].data(), profile);
    d.ehpArmor = EffectiveHitPoints(r.hitPoints[1], r.resistances[1].data(), profile);
    d.ehpHull = EffectiveHitPoints(r.hitPoints[2], r.resistances[2].data(), profile);
    d.ehpTotal = d.ehpShield + d.ehpArmor + d.ehpHull;
    return d;
}

std::vector<TPropertyRow> PropertyRows(const TFitResult& result, const TModule* item, const TSlot* slot)
{
    return result.rules->PropertyRows(result, item, slot);
}

std::vector<TEffectLogSection> EffectLogSections(const TFitResult& result, int characterListEntries)
{
    return result.rules->EffectPage(result, characterListEntries);
}

std::string ShowEffectLog(const TFitResult& result, int characterListEntries)
{
    std::string text;
    for (const TEffectLogSection& s : EffectLogSections(result, characterListEntries)) {
        if (!s.heading.empty())
            text += s.heading + "\n";
        for (const TLogLine& l : s.lines)
            text += l.text + "\n";
    }
    return text;
}

TShipLabels ShowShip(const TFitResult& result, const Clock& clock)
{
    TShipLabels l = ShowShip(result.ship, clock);
    auto used = [](const std::optional<TUse>& u, const char* unit, std::string& text, bool& over,
                   TShipLabels::TGauge& g) {
        // A use the rules left empty keeps the label, flag and gauge that ShowShip gave for the
        // ship alone.
        if (!u)
            return;
        text = FormatFloat("0.#", u->used) + "/" + FormatFloat("0.#", u->has) + unit;
        // The margin absorbs rounding in summed fractions: 0.1 + 0.2 comes out slightly above 0.3
        // in doubles and must not count as over a limit of 0.3.
        over = u->used > u->has + 1e-9;
        UsedGauge(u->has, u->used, g.max, g.pos, g.text);
    };
    used(result.calibration, "", l.calibration, l.calibrationOver, l.calibrationGauge);
    used(result.bandwidth, " Mbit/s", l.bandwidth, l.bandwidthOver, l.bandwidthGauge);
    used(result.droneBay, " m3", l.droneBay, l.droneBayOver, l.droneBayGauge);
    return l;
}

std::vector<TWeaponRow> WeaponRows(const TFitResult& result)
{
    std::vector<TWeaponRow> rows;
    // Kept parallel to rows: entry i belongs to row i, so both vectors must grow together.
    std::vector<std::pair<double, double>> dps; // a row's damage per second: of one weapon, of all
    auto km = [](double m) { return FormatFloat("0.0", m / 1000) + " km"; };
    for (const TWeaponDamage& w : result.numbers.weapons) {
        // The slot indexes the result's array below, so a weapon without a valid one gets no row.
        if (w.slot < 0 || w.slot >= kSlotCount)
            continue;
        const TSlotResult& s = result.slots[static_cast<size_t>(w.slot)];
        const TSlotValues& v = s.values;
        TWeaponRow r;
        r.slot = w.slot;
        r.name = s.module ? s.module->typeName : w.module;
        if (s.charge)
            r.name += ", " + s.charge->typeName;
        // A set explosion radius is what marks a missile here; its range is then written without
        // falloff, and its explosion takes the place of tracking.
        const bool missile = !IsUnset(v.explosionRadius);
        if (!IsUnset(v.maxRange))
            r.range = missile || IsUnset(v.falloff) ? km(v.maxRange)
                                                    : FormatFloat("0.0", v.maxRange / 1000) + " + " + km(v.falloff);
        if (missile)
            r.application = FormatFloat("0", v.explosionRadius) + " m, " +
                            FormatFloat("0", IsUnset(v.explosionVelocity) ? 0 : v.explosionVelocity) + " m/s";
        else if (!IsUnset(v.trackingSpeed))
            r.application = FormatFloat("0.0000", v.trackingSpeed) + " rad/s";
        // Alike weapons share a row; their damage is summed and written once all are counted.
        auto same = std::find_if(rows.begin(), rows.end(), [&](const TWeaponRow& o) {
            // Range and application are compared as written text, so differences lost in rounding
            // do not split a row. Damage is compared with one weapon's share, not the sum: with
            // three guns of 50, the sum is already 100 when the third arrives, and comparing that
            // would start a second row.
            return o.name == r.name && o.range == r.range && o.application == r.application &&
                   dps[static_cast<size_t>(&o - rows.data())].first == w.dps;
        });
        if (same != rows.end()) {
            ++same->count;
            dps[static_cast<size_t>(same - rows.begin())].second += w.dps;
            continue;
        }
        rows.push_back(std::move(r));
        dps.emplace_back(w.dps, w.dps);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].dps = FormatFloat("0.0", dps[i].second);
    return rows;
}

std::vector<std::string> SlotCaptions(const TFitResult& result, const std::vector<int>& indices)
{
    std::vector<std::string> names;
    // Indices out of range and empty slots are skipped, so the list can be shorter than the one
    // given. The number shown is the place within the slot's row, counted from 1.
    for (const int i : indices)
        if (i >= 0 && i < kSlotCount)
            if (const TModule* m = result.slots[static_cast<size_t>(i)].module)
                names.push_back(Format("%s (%d)", m->typeName, i % kSlotsPerRow + 1));
    return names;
}

TCapacitorTexts CapacitorTexts(const TFitResult& result)
{
    return result.rules->CapacitorTexts(result);
}

bool CanActivate(const TSlot& slot, const TFitResult& result)
{
    if (!slot.Module || slot.OnlineOnly)
        return false;
    const TSlotResult& r = result.Slot(slot);
    // The result may have been computed before the slot's content changed; its values then
    // describe another module or charge and say nothing about this one.
    if (r.module != slot.Module || r.charge != slot.Charge || IsUnset(r.values.cycleTime))
        return false;
    return !HasCharges(slot.Module) || slot.Charge;
}

} // namespace kh

// What the window shows of a computed fit: the labels of the ship, the property rows of a
// module, the effect log.

#include "rules/calc.h"

#include "common/clock.h"
#include "common/format.h"
#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kh {

namespace {

bool Set(double v)
{
    return !IsUnset(v);
}

} // namespace

// The maximum is rounded up and the position held within it, while the text keeps the true share.
// With 37.5 available and 40.2 used, max and pos are both 38 and the text says "107% used". With
// nothing available max is 0, which keeps the clamp's bounds in order, and the text says 100% if
// something is used, else 0%.
void UsedGauge(double has, double used, int& max, int& pos, std::string& text)
{
    max = has > 0 ? static_cast<int>(std::ceil(has)) : 0;
    pos = std::clamp(static_cast<int>(std::round(used)), 0, max);
    const int pct = has > 0 ? static_cast<int>(std::round(100.0 * used / has)) : (used > 0 ? 100 : 0);
    text = Format("%d%% used", pct);
}

// Turns the computed numbers into finished texts. Velocity, shield and armor show their maxima,
// while the capacitor and the resistances show the current state through CapNow and ResonanceNow.
// The calibration, bandwidth and drone bay labels and gauges are not touched and keep their empty
// defaults.
TShipLabels ShowShip(const TFittedShip& s, const Clock& clock)
{
    TShipLabels l;
    // An unset number becomes an empty text and the unit still follows, so an unknown hull reads "
    // HP".
    auto f = [](const char* pat, double v) { return IsUnset(v) ? std::string() : FormatFloat(pat, v); };
    l.hull = f("0.#", s.hp) + " HP";
    l.power = Format("%s/%s", f("0.#", s.powerUsed), f("0.#", s.powerOutput));
    // An overload needs a known output and use strictly above it: 100 of 100 still fits.
    l.powerOver = Set(s.powerOutput) && s.powerUsed > s.powerOutput;
    l.cpu = Format("%s/%s", f("0.#", s.cpuUsed), f("0.#", s.cpuOutput));
    l.cpuOver = Set(s.cpuOutput) && s.cpuUsed > s.cpuOutput;
    l.shield = f("0.#", s.shieldCapacity) + " HP";
    l.armor = f("0.#", s.armorHP) + " HP";
    l.velocity = f("0.#", s.maxVelocity) + " m/sec";
    l.drones = f("0.#", s.droneCapacity) + " m3";
    l.capacitor = f("0.#", s.CapNow(clock));
    l.cargo = f("0.#", s.capacity) + " m3";
    // Hardpoints as used of the hull's.
    auto used = [&](double left, double all) {
        // An unknown count left gives an empty label. With 8 hardpoints and 3 left the label is
        // "5/8"; when the total is unknown it is "3 free".
        if (!Set(left))
            return std::string();
        if (!Set(all))
            return f("0", left) + " free";
        return FormatFloat("0", all - left) + "/" + FormatFloat("0", all);
    };
    // The ship's own hardpoint count wins, then the count of its type, then unset, which leads to
    // the "free" form. The launchers follow the same order.
    l.turrets = used(s.turretSlotsLeft, Set(s.turretHardpoints) ? s.turretHardpoints
                                        : s.type                ? s.type->turretSlotsLeft
                                                                : kUnset);
    l.launchers = used(s.launcherSlotsLeft, Set(s.launcherHardpoints) ? s.launcherHardpoints
                                            : s.type                  ? s.type->launcherSlotsLeft
                                                                      : kUnset);
    // The stored time is divided by 1000 for seconds, so 250000 shows as "(250 sec)". The check
    // comes before the division so that the unset marker reaches f unchanged and is still
    // recognised.
    l.recharge = Format("(%s sec)", f("0", Set(s.rechargeRate) ? s.rechargeRate / 1000 : kUnset));
    l.shieldRecharge = f("0", Set(s.shieldRechargeRate) ? s.shieldRechargeRate / 1000 : kUnset) + " sec";
    l.maxLockedTargets = f("0", s.maxLockedTargets);
    l.scanResolution = f("0", s.scanResolution) + " mm";
    l.maxTargetRange = f("0", s.maxTargetRange) + " m";
    // Whether a resistance has a label depends on its base value, but the figure shown is the
    // current one as a percentage: 0.25 becomes "25.00 %".
    auto res = [&](TResistanceKind k) {
        return IsUnset(s.BaseResonance(k)) ? std::string() : FormatFloat("0.00", s.ResonanceNow(k) * 100) + " %";
    };
    l.shieldEm = res(rkShieldEm);
    l.shieldThermal = res(rkShieldThermal);
    l.shieldKinetic = res(rkShieldKinetic);
    l.shieldExplosive = res(rkShieldExplosive);
    l.armorEm = res(rkArmorEm);
    l.armorThermal = res(rkArmorThermal);
    l.armorKinetic = res(rkArmorKinetic);
    l.armorExplosive = res(rkArmorExplosive);
    // A gauge fills with what is used, as a player reads a resource: full is all of it, and a fit
    // over it says by how much.
    auto gauge = [](double output, double used, int& max, int& pos, std::string& text) {
        // Unset amounts count as 0, so an unknown output gives a gauge with maximum 0.
        UsedGauge(Set(output) ? output : 0, Set(used) ? used : 0, max, pos, text);
    };
    gauge(s.powerOutput, s.powerUsed, l.powerGaugeMax, l.powerGaugePos, l.powerGaugeText);
    gauge(s.cpuOutput, s.cpuUsed, l.cpuGaugeMax, l.cpuGaugePos, l.cpuGaugeText);
    return l;
}

// Rows without a third value take the default of `over`, false. Labels with an empty text are
// listed too, so the number and order of the rows do not depend on the ship.
std::vector<TLabelRow> LabelRows(const TShipLabels& l)
{
    return {{"hull", l.hull},
            {"power", l.power, l.powerOver},
            {"cpu", l.cpu, l.cpuOver},
            {"calibration", l.calibration, l.calibrationOver},
            {"bandwidth", l.bandwidth, l.bandwidthOver},
            {"droneBay", l.droneBay, l.droneBayOver},
            {"shield", l.shield},
            {"armor", l.armor},
            {"velocity", l.velocity},
            {"drones", l.drones},
            {"capacitor", l.capacitor},
            {"cargo", l.cargo},
            {"turrets", l.turrets},
            {"launchers", l.launchers},
            {"recharge", l.recharge},
            {"shieldRecharge", l.shieldRecharge},
            {"maxLockedTargets", l.maxLockedTargets},
            {"scanResolution", l.scanResolution},
            {"maxTargetRange", l.maxTargetRange},
            {"shieldEm", l.shieldEm},
            {"shieldThermal", l.shieldThermal},
            {"shieldKinetic", l.shieldKinetic},
            {"shieldExplosive", l.shieldExplosive},
            {"armorEm", l.armorEm},
            {"armorThermal", l.armorThermal},
            {"armorKinetic", l.armorKinetic},
            {"armorExplosive", l.armorExplosive}};
}

// Lists an item's attributes as they would be on the slot. The `value` helper uses the character
// passed in, whereas MaxRange, CapacitorNeed and SpeedFactor use the one on the ship, so the rows
// agree with each other only if both are the same. A null item gives no rows.
std::vector<TPropertyRow> ClassicPropertyRows(const TModule* item, const TCharacter* character, const TSlot* slot,
                                              const TFittedShip& displayShip)
{
    std::vector<TPropertyRow> rows;
    if (!item)
        return rows;
    // The item need not be the module fitted in the slot. This temporary slot lends it the real
    // slot's type, number and charge, so that range and capacitor need include the charge's effect
    // while the fit stays as it is.
    TSlot probe;
    if (slot) {
        probe.Charge = slot->Charge;
        probe.SlotType = slot->SlotType;
        probe.SlotNr = slot->SlotNr;
    }
    probe.Module = item;
    auto value = [&](double v, int code) {
        return ModuleValue(displayShip.effects, &displayShip, character, &probe, v, code, item);
    };

    // Decides whether a row appears. Plain shows whatever is set; NeutralOne leaves out a factor
    // of 1 and NeutralZero a bonus of 0, since neither changes anything; Modified shows the value
    // after effects instead of the module's own.
    enum Kind
    {
        Plain,
        NeutralOne,
        NeutralZero,
        Modified
    };
    struct Row
    {
        const char* name;
        Kind kind;
        double own;
        double computed;
    };
    auto row = [&](const Row& r) {
        // Modified rows are let through because their own test is on the computed value, which
        // stays unset when the module's value is unset.
        if (IsUnset(r.own) && r.kind != Modified)
            return;
        switch (r.kind) {
        case Plain:
            rows.push_back({r.name, FormatFloat("0.###", r.own)});
            break;
        case NeutralOne:
            if (r.own != 1)
                rows.push_back({r.name, FormatFloat("0.###", r.own)});
            break;
        case NeutralZero:
            if (r.own != 0)
                rows.push_back({r.name, FormatFloat("0.###", r.own)});
            break;
        case Modified:
            // The star marks a value that effects or the charge changed: a range of 10000 raised
            // to 12500 is listed as "max range*" with 12500. The comparison comes before
            // formatting, so a change too small for three decimals still earns the star.
            if (!IsUnset(r.computed))
                rows.push_back(
                    {std::string(r.name) + (r.computed != r.own ? "*" : ""), FormatFloat("0.###", r.computed)});
            break;
        }
    };
    const TModule& m = *item;
    // Duration and speed take the same codes here as in CycleSource, but each has its own row, so
    // both are worked out.
    const bool mining = m.WeaponClass == kWeaponMining;
    const bool launcher = m.WeaponClass == kWeaponLauncher;
    const std::vector<Row> list = {
        {"thermalDamageResonanceMultiplier", NeutralOne, m.thermalDamageResonanceMultiplier, 0},
        {"kineticDamageResonanceMultiplier", NeutralOne, m.kineticDamageResonanceMultiplier, 0},
        {"explosiveDamageResonanceMultiplier", NeutralOne, m.explosiveDamageResonanceMultiplier, 0},
        {"emDamageResonanceMultiplier", NeutralOne, m.emDamageResonanceMultiplier, 0},
        {"armorHPMultiplier", NeutralOne, m.armorHPMultiplier, 0},
        {"chargeRate", Plain, m.chargeRate, 0},
        {"duration", Modified, m.duration, value(m.duration, mining ? acRateOfFire : acDuration)},
        {"speed", Modified, m.speed, value(m.speed, launcher ? acDuration : acRateOfFire)},
        {"techLevel", Plain, m.techLevel, 0},
        {"chargeGroup1", Plain, m.chargeGroup1, 0},
        {"cpuMultiplier", NeutralOne, m.cpuMultiplier, 0},
        {"hpFactor", Plain, m.hpFactor, 0},
        {"trackingSpeedMultiplier", NeutralOne, m.trackingSpeedMultiplier, 0},
        {"maxVelocityMultiplier", NeutralOne, m.maxVelocityMultiplier, 0},
        {"entityCruiseSpeedMultiplier", NeutralOne, m.entityCruiseSpeedMultiplier, 0},
        {"max range", Modified, m.maxRange, MaxRange(probe, displayShip)},
        {"targetModule", Plain, m.targetModule, 0},
        {"damageMultiplier", NeutralOne, m.damageMultiplier, 0},
        {"ammoLoaded", Plain, m.ammoLoaded, 0},
        {"falloff", Plain, m.falloff, 0},
        {"trackingSpeed", Modified, m.trackingSpeed, value(m.trackingSpeed, acTrackingSpeed)},
        {"optimalSigRadius", Plain, m.optimalSigRadius, 0},
        {"capacitorNeed", Modified, m.capacitorNeed, CapacitorNeed(probe, displayShip)},
        {"speedFactor", Modified, m.speedFactor, SpeedFactor(probe, displayShip)},
        {"speedBoostFactor", Plain, m.speedBoostFactor, 0},
        {"speedBoostFactorCalc", Plain, m.speedBoostFactorCalc, 0},
        {"speedBoostFactorCalc2", Plain, m.speedBoostFactorCalc2, 0},
        {"power", Modified, m.power, value(m.power, acPowerNeed)},
        {"cpu", Modified, m.cpu, value(m.cpu, acCpuNeed)},
    };
    for (const Row& r : list)
        row(r);
    // The rest are plain or neutral rows in their fixed order.
    static const std::vector<std::pair<const char*, Kind>> rest = {
        {"shieldCapacityMultiplier", NeutralOne},
        {"capacitorCapacityMultiplier", NeutralOne},
        {"signatureRadiusBonus", Plain},
        {"decloakFieldRange", Plain},
        {"warpScrambleStrength", Plain},
        {"velocityBonus", Plain},
        {"armorHpBonus", Plain},
        {"armorDamageAmount", Plain},
        {"targetHostileRange", Plain},
        {"maxLockedTargetsBonus", NeutralZero},
        {"powerOutputBonus", Plain},
        {"powerIncrease", Plain},
        {"speedMultiplier", NeutralOne},
        {"missileDamageMultiplierBonus", Plain},
        {"maxFlightTimeBonus", Plain},
        {"capacity", Plain},
        {"capacitorBonus", Plain},
        {"capacitorRechargeRateMultiplier", NeutralOne},
        {"cargoScanRange", Plain},
        {"maxVelocityBonus", Plain},
        {"canWarpWhileCloaked", Plain},
        {"cloakingTargetingDelay", Plain},
        {"scanResolutionMultiplier", NeutralOne},
        {"moduleReactivationDelay", Plain},
        {"agilityMultiplier", NeutralOne},
        {"speedBonus", Plain},
        {"cargoCapacityMultiplier", NeutralOne},
        {"structureHPMultiplier", NeutralOne},
        {"droneCapacityBonus", Plain},
        {"maxTargetRangeMultiplier", NeutralOne},
        {"scanSpeedMultiplier", NeutralOne},
        {"maxRangeMultiplier", NeutralOne},
        {"scanGravimetricStrengthBonus", Plain},
        {"scanLadarStrengthBonus", Plain},
        {"scanMagnetometricStrengthBonus", Plain},
        {"scanRadarStrengthBonus", Plain},
        {"ecmBurstRange", Plain},
        {"scanRadarStrength", Plain},
        {"scanLadarStrength", Plain},
        {"scanMagnetometricStrength", Plain},
        {"scanGravimetricStrength", Plain},
        {"energyDestabilizationAmount", Plain},
        {"energyDestabilizationRange", Plain},
        {"powerTransferAmount", Plain},
        {"powerTransferRange", Plain},
        {"slots", Plain},
        {"chargeGroup2", Plain},
        {"structureDamageAmount", Plain},
        {"accuracyBonus", Plain},
        {"warpScrambleRange", Plain},
        {"miningAmount", Modified},
        {"targetGroup", Plain},
        {"damageCloudChance", Plain},
        {"chargeGroup3", Plain},
        {"chargeGroup4", Plain},
        {"powerOutputMultiplier", NeutralOne},
        {"shieldBoostMultiplier", NeutralOne},
        {"shieldRechargeRateMultiplier", NeutralOne},
        {"capBoostMultipler", NeutralOne},
        {"durationMultiplier", NeutralOne},
        {"capacityBonus", Plain},
        {"shieldBonus", Plain},
        {"shieldTransferRange", Plain},
        {"shipScanRange", Plain},
        {"shipScanFalloff", Plain},
        {"empFieldRange", Plain},
        {"emDamage", Plain},
        {"explosiveDamage", Plain},
        {"kineticDamage", Plain},
        {"thermalDamage", Plain},
        {"emDamageBonus", Plain},
        {"explosiveDamageBonus", Plain},
        {"kineticDamageBonus", Plain},
        {"thermalDamageBonus", Plain},
        {"areaOfEffectBonus", Plain},
        {"surveyScanRange", Plain},
        {"damageMultiplierBonus", Plain},
        {"maxRangeBonus", Plain},
        {"reqManufacturingSkillLevel", Plain},
        {"reqManufacturingTool", Plain},
        {"reqResearchTool", Plain},
        {"reqResearchComponent", Plain},
        {"reqManufacturingComponent2", Plain},
        {"reqResearchComponetAmount", Plain},
        {"reqManufacturingComponent1Amount", Plain},
        {"reqManufacturingComponent2Amount", Plain},
    };
    // The row name is also the key: FindDoubleAttribute turns it into a member pointer that is
    // applied to the item at once. Each name in the table must therefore be one it knows, odd
    // spellings included.
    for (const auto& [name, kind] : rest) {
        const double own = m.*TModule::FindDoubleAttribute(name);
        // The code is fixed to acMiningAmount because miningAmount is the single Modified entry in
        // the table. A second one would need a way to carry its own code.
        const double computed = kind == Modified ? value(own, acMiningAmount) : 0;
        row({name, kind, own, computed});
    }
    return rows;
}

// Builds the page from copies of the logs, so later changes to the ship do not reach it. The
// character only decides which sections appear: with one, the five logs in fixed order; without
// one, the charge log and the notes.
std::vector<TEffectLogSection> ClassicEffectLogSections(const TFittedShip& ship, const TCharacter* character,
                                                        int characterListEntries)
{
    std::vector<TEffectLogSection> sections;
    auto section = [&](const TEffectLog& log, std::string heading) {
        // An empty log gets no heading. The columns stay empty because the logs on the ship hold
        // text lines only.
        if (!log.empty())
            sections.push_back({std::move(heading), log, {}});
    };
    if (character) {
        section(ship.DynamicModuleLog, "dynamic modules");
        section(ship.StaticModuleLog, "static modules");
        section(ship.ChargeLog, "ammo and charges");
        section(ship.ShipTypeLog, Format("ship type effects (%s)", ship.typeName));
        section(ship.StaticShipLog, "static ship effects");
    } else {
        // Charges act without a character, since ChargeRule applies its factor regardless of
        // skills, so their log can have lines in this case too.
        section(ship.ChargeLog, "ammo and charges");
        AddNoCharacterNotes(sections, characterListEntries);
    }
    return sections;
}

void AddNoCharacterNotes(std::vector<TEffectLogSection>& sections, int characterListEntries)
{
    // Each note is a section without a heading, made of a blank line and the text; slot -1 ties
    // neither line to a slot.
    auto note = [&](std::string_view text) { sections.push_back({"", {{"", -1}, {std::string(text), -1}}, {}}); };
    note(kNoCharacterEffects);
    // A single entry still counts as a list without a pilot, so 0 or 1 brings the import hint and
    // 2 does not.
    if (characterListEntries < 2)
        note(kImportHint);
}

} // namespace kh

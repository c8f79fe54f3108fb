/*
 * Works out what skills, the ship type and a loaded charge make of a module's values, and applies
 * modules and skill effects to a fitted ship. ModuleValue is the core that the slot readers,
 * ApplyModule, AddModuleResistances and LogModuleValues get their numbers from. The readers leave
 * the ship alone, while the Apply functions change its attributes, penalty lists and logs in
 * place. Those steps build on each other's results, so the order in which a caller runs them
 * affects the totals. An unset value stands for a missing attribute and is passed through without
 * calculation.
 */
#include "rules/calc.h"

#include "common/format.h"
#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kh {

namespace {

bool Contains(const TEffectLog& log, const std::string& text)
{
    return std::any_of(log.begin(), log.end(), [&](const TLogLine& l) { return l.text == text; });
}

// A negative slot means no particular slot and never matches, so such lines do not hold each other
// back.
bool HasSlotLine(const TEffectLog& log, int slot)
{
    return slot >= 0 && std::any_of(log.begin(), log.end(), [&](const TLogLine& l) { return l.slot == slot; });
}

bool InList(const TEffect& e, const TModule* module)
{
    return e.Affects(module);
}

// The level and `has` differ for a skill present at level 0: `has` is true and the result is 0,
// which ModuleValue rejects but the ship effect loops pass on. A negative level is raised to 0.
int TrainedLevel(const TCharacter* c, const std::string& skill, bool& has)
{
    const TSkill* s = c ? c->skills.FindSkill(skill) : nullptr;
    has = s != nullptr;
    return s ? std::max(0, s->Level()) : 0;
}

// The module-level change line of a code. The max target range template speaks of the ship;
// as a module line it names the module and both values.
std::string ModuleChangeLine(int code, const std::string& module, double oldV, double newV)
{
    const std::string o = FormatFloat("0.####", oldV);
    const std::string n = FormatFloat("0.####", newV);
    if (code == acMaxTargetRange)
        return Format("increased max target range multiplier of %s from %s to %s", module, o, n);
    // The arithmetic needs the eight codes to be consecutive, shield before armor, each group in
    // the order of kKinds. The code six above acShieldEm gives 6 % 4 = 2 and so reads "armor
    // kinetic".
    if (code >= acShieldEm && code <= acArmorExplosive) {
        // A resistance module's own bonus, raised by a compensation skill.
        static const char* const kKinds[] = {"EM", "thermal", "kinetic", "explosive"};
        return Format("increased %s %s resistance bonus of %s from %s to %s", code < acArmorEm ? "shield" : "armor",
                      kKinds[(code - acShieldEm) % 4], module, o, n);
    }
    return Format(ChangeText(code), module, o, n);
}

} // namespace

// Runs the value through the matching skill effects and then through those of the ship type, each
// starting from the result before it. Without a character the value comes back unchanged, even by
// the ship type, whose bonuses also need a trained skill.
double ModuleValue(const TEffects* effects, const TFittedShip* ship, const TCharacter* character, const TSlot* slot,
                   double value, int code, const TModule* module, TFittedShip* logTo, bool log)
{
    if (!character || IsUnset(value))
        return value;
    const int slotIndex = slot ? slot->Index() : -1;
    auto logLine = [&](const TEffect& e, int level, double oldV, double newV, bool flag) {
        if (!logTo || newV == oldV)
            return;
        const std::string line = Format("  %s %d: %s", e.SkillName, level,
                                        ModuleChangeLine(code, module ? module->typeName : "", oldV, newV));
        // The scope picks the log and the rule against repeats. A dynamic effect gets one line per
        // slot, the first that changes something; a static one gets one line per distinct text, so
        // four equal modules leave a single line.
        switch (e.Scope) {
        case esDynamicModules:
            if (flag && !HasSlotLine(logTo->DynamicModuleLog, slotIndex))
                logTo->DynamicModuleLog.push_back({line, slotIndex});
            break;
        case esStaticModules:
            if (flag && !Contains(logTo->StaticModuleLog, line))
                logTo->StaticModuleLog.push_back({line, -1});
            break;
        case esShipType:
            if (flag) {
                if (!Contains(logTo->ShipTypeLog, line))
                    logTo->ShipTypeLog.push_back({line, -1});
            } else if (!Contains(logTo->ShipTypeLog, line) && !HasSlotLine(logTo->ShipTypeLog, slotIndex)) {
                // Reached when module logging is off. The line then carries its slot, which holds
                // back later lines for the same slot.
                logTo->ShipTypeLog.push_back({line, slotIndex});
            }
            break;
        default:
            break;
        }
    };
    if (effects) {
        for (const auto& e : effects->staticModules) {
            if (e->Attribute != code || !InList(*e, module) || IsUnset(e->Value))
                continue;
            bool has = false;
            const int trained = TrainedLevel(character, e->SkillName, has);
            if (!e->NoSkill && !(has && trained > 0))
                continue;
            // An effect marked NoSkill counts once, whatever the character has trained.
            const int level = e->NoSkill ? 1 : trained;
            const double old = value;
            value = ApplyEffect(*e, level, value);
            if (log)
                logLine(*e, level, old, value, true);
        }
    }
    if (ship && ship->type) {
        for (const auto& e : ship->type->shipTypeEffects) {
            if (e->Attribute != code || !InList(*e, module) || IsUnset(e->Value))
                continue;
            bool has = false;
            const int trained = TrainedLevel(character, e->SkillName, has);
            if (!(has && trained > 0))
                continue;
            // For mining equipment the capacitor bonus does not grow with the skill: trained to 4,
            // it is still applied with level 1.
            const int level = (e->WeaponClass == kWeaponMining && code == acCapacitorNeed) ? 1 : trained;
            const double old = value;
            value = ApplyEffect(*e, level, value);
            // Here `log` is passed as the flag instead of deciding the call, so ship type lines
            // are also written when only `logTo` is given, as ChargedValue does.
            logLine(*e, level, old, value, log);
        }
    }
    return value;
}

namespace {

// Null means that the code is no plain ship attribute; ApplyShipEffect then tries it as a
// resistance. Two codes share maxTargetRange.
double* ShipAttribute(TFittedShip& s, int code)
{
    switch (code) {
    case 0:
        return &s.cpuOutput;
    case 1:
        return &s.powerOutput;
    case 2:
        return &s.shieldCapacity;
    case 3:
        return &s.capacitorCapacity;
    case 4:
        return &s.armorHP;
    case 5:
        return &s.hp;
    case 6:
        return &s.rechargeRate;
    case 7:
        return &s.shieldRechargeRate;
    case 8:
        return &s.maxVelocity;
    case 9:
        return &s.capacity;
    case 10:
        return &s.signatureRadius;
    case 11:
    case 13:
        return &s.maxTargetRange;
    case 12:
        return &s.agility;
    default:
        return nullptr;
    }
}

} // namespace

// Overwrites a plain attribute with its new value, but puts a resistance bonus as a modifier on
// the penalty list of its damage kind. Codes that are neither are ignored, which lets
// ApplyShipTypeEffects hand over the type's whole list.
void ApplyShipEffect(TFittedShip& ship, const TEffect& e, int level)
{
    TEffectLog& log = e.Scope == esStaticShip ? ship.StaticShipLog : ship.ShipTypeLog;
    // An effect whose amount is not known changes nothing.
    if (IsUnset(e.Value))
        return;
    if (double* attr = ShipAttribute(ship, e.Attribute)) {
        const double old = *attr;
        *attr = ApplyEffect(e, level, old);
        log.push_back({Format("  %s %d: %s", e.SkillName, level,
                              Format(ChangeText(e.Attribute), FormatFloat("0.##", old), FormatFloat("0.##", *attr))),
                       -1});
        return;
    }
    const bool armor = e.Attribute == acArmorResist;
    if (!armor && (e.Attribute < acShieldEm || e.Attribute > acArmorExplosive))
        return;
    // Percent bonuses add level x amount percent; absolute ones level x amount (AddModifier
    // reads values above 1 as percentages). Level 0 adds nothing.
    const double a = level * e.EffectiveValue() / (e.IsAbsolute ? 1 : 100);
    if (level <= 0 || a == 0)
        return;
    auto add = [&](TResistanceKind kind, const char* suffix) {
        // The source is null because the bonus comes from a skill; AddModuleResistances passes its
        // module here.
        ship.PenaltyList(kind).AddModifier(nullptr, a);
        log.push_back({Format("  %s %d: %s", e.SkillName, level, BonusText(e)) + suffix, -1});
    };
    switch (e.Attribute) {
    case acArmorResist:
        add(rkArmorEm, " (EM)");
        add(rkArmorExplosive, " (Explosive)");
        add(rkArmorKinetic, " (Kinetic)");
        add(rkArmorThermal, " (Thermal)");
        break;
    case acShieldEm:
        add(rkShieldEm, "");
        break;
    case acShieldThermal:
        add(rkShieldThermal, "");
        break;
    case acShieldKinetic:
        add(rkShieldKinetic, "");
        break;
    case acShieldExplosive:
        add(rkShieldExplosive, "");
        break;
    case acArmorEm:
        add(rkArmorEm, "");
        break;
    case acArmorThermal:
        add(rkArmorThermal, "");
        break;
    case acArmorKinetic:
        add(rkArmorKinetic, "");
        break;
    case acArmorExplosive:
        add(rkArmorExplosive, "");
        break;
    default:
        break;
    }
}

void ApplyStaticShipEffects(const TEffects* effects, const TCharacter* character, TFittedShip& ship)
{
    if (!character || !effects)
        return;
    for (const auto& e : effects->staticShip) {
        bool has = false;
        const int level = TrainedLevel(character, e->SkillName, has);
        // Only possession is checked here; ApplyShipEffect itself drops a resistance bonus at
        // level 0.
        if (has)
            ApplyShipEffect(ship, *e, level);
    }
}

void ApplyShipTypeEffects(const TEffects*, const TCharacter* character, TFittedShip& ship)
{
    if (!character || !ship.type)
        return;
    for (const auto& e : ship.type->shipTypeEffects) {
        bool has = false;
        const int level = TrainedLevel(character, e->SkillName, has);
        if (has)
            ApplyShipEffect(ship, *e, level);
    }
}

namespace {

// A value of the slot's module for the character and skill effects the ship is computed with.
double Value(const TSlot& s, const TFittedShip& ship, double v, int code, TFittedShip* logTo = nullptr,
             bool log = false)
{
    return ModuleValue(ship.effects, &ship, ship.character, &s, v, code, s.Module, logTo, log);
}

// Multiplies the value in place by the charge's factor. It asks for no character, so charges count
// even when skills do not. The logged old value is the one after skills: a need of 10 that skills
// lower to 8 and a factor of 0.5 halves is logged as 8 to 4.
void ChargeRule(const TSlot& s, double& value, bool capacitor, TFittedShip* logTo)
{
    const TModule* c = s.Charge;
    if (!c || IsUnset(value))
        return;
    const double factor = capacitor ? c->capacitorNeedBonus : c->rangeBonus;
    if (IsUnset(factor))
        return;
    const double old = value;
    value *= factor;
    if (!logTo)
        return;
    const char* tmpl = capacitor ? (factor > 1 ? "  %s : increased capacitor use of %s from %s to %s"
                                               : "  %s : decreased capacitor use of %s from %s to %s")
                                 : (factor > 1 ? "  %s : increased range of %s from %s to %s"
                                               : "  %s : decreased range of %s from %s to %s");
    const std::string line = Format(tmpl, c->typeName, s.Module ? s.Module->typeName : "", FormatFloat("#.##", old),
                                    FormatFloat("#.##", value));
    if (!Contains(logTo->ChargeLog, line))
        logTo->ChargeLog.push_back({line, -1});
}

// A value the loaded charge changes: capacitor use or range (unset when the module has none).
double ChargedValue(const TSlot& s, const TFittedShip& ship, bool capacitor, TFittedShip* logTo)
{
    if (!s.Module)
        return kUnset;
    const double own = capacitor ? s.Module->capacitorNeed : s.Module->maxRange;
    if (IsUnset(own))
        return kUnset;
    // Skills and ship type come before the charge. `log` stays false, so a ship given here
    // receives ship type and charge lines but no module lines.
    double v = Value(s, ship, own, capacitor ? acCapacitorNeed : acOptimalRange, logTo);
    ChargeRule(s, v, capacitor, logTo);
    return v;
}

} // namespace

double CpuNeed(const TSlot& s, const TFittedShip& ship)
{
    return s.Module ? Value(s, ship, s.Module->cpu, acCpuNeed) : kUnset;
}

double PowerNeed(const TSlot& s, const TFittedShip& ship)
{
    return s.Module ? Value(s, ship, s.Module->power, acPowerNeed) : kUnset;
}

double CapacitorNeed(const TSlot& s, const TFittedShip& ship)
{
    return ChargedValue(s, ship, true, nullptr);
}

double MaxRange(const TSlot& s, const TFittedShip& ship)
{
    return ChargedValue(s, ship, false, nullptr);
}

double SpeedFactor(const TSlot& s, const TFittedShip& ship)
{
    return s.Module ? Value(s, ship, s.Module->speedFactor, acSpeedBoost) : kUnset;
}

namespace {

// The module value, and the code that changes it, a cycle time is found from once skills apply.
std::pair<double, int> CycleSource(const TModule& m)
{
    // The weapon class decides first, because these two kinds take their cycle bonuses under the
    // opposite code: acRateOfFire for a mining duration, acDuration for a launcher's speed.
    if (m.WeaponClass == kWeaponMining)
        return {m.duration, acRateOfFire};
    if (m.WeaponClass == kWeaponLauncher)
        return {m.speed, acDuration};
    if (!IsUnset(m.duration))
        return {m.duration, acDuration};
    return {m.speed, acRateOfFire};
}

} // namespace

double CycleTime(const TSlot& s, const TFittedShip& ship)
{
    const TModule* m = s.Module;
    if (!m)
        return kUnset;
    double v;
    // Without a character no effect applies, so no code is needed and the first set value is
    // enough.
    if (!ship.character) {
        v = !IsUnset(m->duration) ? m->duration : m->speed;
    } else {
        const auto [value, code] = CycleSource(*m);
        v = Value(s, ship, value, code);
    }
    return IsUnset(v) ? kUnset : RoundHalfEven(v);
}

TSlotValues SlotValues(const TSlot& slot, const TFittedShip& ship)
{
    // The order must follow the first six fields of TSlotValues; the other four keep their unset
    // defaults.
    return {CpuNeed(slot, ship),  PowerNeed(slot, ship),   CapacitorNeed(slot, ship),
            MaxRange(slot, ship), SpeedFactor(slot, ship), CycleTime(slot, ship)};
}

namespace {

bool Set(double v)
{
    return !IsUnset(v);
}
// Mul and Add act only when both sides are set, so a module cannot create an attribute the ship
// lacks, and a missing module attribute changes nothing.
void Mul(double& target, double f)
{
    if (Set(target) && Set(f))
        target *= f;
}
void Add(double& target, double v)
{
    if (Set(target) && Set(v))
        target += v;
}

} // namespace

// Adds one module to the ship's running totals; the slot must hold a module. Sums and factors do
// not commute, so the statement order is part of the result. A power output of 100 with an
// increase of 10, a multiplier of 1.1 and a bonus of 5 becomes (100 + 10) * 1.1 + 5 = 126.
void ApplyModule(const TSlot& slot, TFittedShip& s)
{
    const TModule& m = *slot.Module;
    if (m.hardpoint == kHardpointTurret && Set(s.turretSlotsLeft))
        s.turretSlotsLeft -= 1;
    else if (m.hardpoint == kHardpointLauncher && Set(s.launcherSlotsLeft))
        s.launcherSlotsLeft -= 1;
    if (Set(m.cpu))
        Add(s.cpuUsed, Value(slot, s, m.cpu, acCpuNeed, &s, true));
    Mul(s.cpuOutput, m.cpuMultiplier);
    if (Set(m.power))
        Add(s.powerUsed, Value(slot, s, m.power, acPowerNeed, &s, true));
    Add(s.powerOutput, m.powerIncrease);
    Mul(s.powerOutput, m.powerOutputMultiplier);
    Add(s.powerOutput, m.powerOutputBonus);
    Add(s.capacitorCapacity, m.capacitorBonus);
    Mul(s.capacitorCapacity, m.capacitorCapacityMultiplier);
    Mul(s.rechargeRate, m.capacitorRechargeRateMultiplier);
    // Armor is multiplied before the flat bonus is added: 1000 with a factor of 1.1 and a bonus of
    // 200 gives 1300, not 1320.
    Mul(s.armorHP, m.armorHPMultiplier);
    Add(s.armorHP, m.armorHpBonus);
    Mul(s.shieldCapacity, m.shieldCapacityMultiplier);
    if (Set(m.capacityBonus))
        Add(s.shieldCapacity, Value(slot, s, m.capacityBonus, acShieldBoost, &s, true));
    Mul(s.shieldRechargeRate, m.shieldRechargeRateMultiplier);
    Mul(s.maxVelocity, m.maxVelocityMultiplier);
    Add(s.maxVelocity, m.speedBonus);
    Add(s.maxVelocity, m.velocityBonus);
    // maxVelocityBonus is used as a factor, so it also scales the two bonuses added just before.
    Mul(s.maxVelocity, m.maxVelocityBonus);
    Mul(s.agility, m.agilityMultiplier);
    Mul(s.capacity, m.cargoCapacityMultiplier);
    Add(s.maxLockedTargets, m.maxLockedTargetsBonus);
    if (Set(m.maxTargetRangeMultiplier))
        Mul(s.maxTargetRange, Value(slot, s, m.maxTargetRangeMultiplier, acMaxTargetRange, &s, true));
    Mul(s.scanResolution, m.scanResolutionMultiplier);
    Mul(s.hp, m.structureHPMultiplier);
    // Active modules add their resistances only while they cycle in the simulation.
    if (!Set(m.duration))
        AddModuleResistances(m, s, &slot);
    // The current velocity and shield follow the new maxima, so these lines have to stay after the
    // changes above.
    s.velocityNow = s.maxVelocity;
    s.shieldNow = s.shieldCapacity;
}

// With a slot, skills and the ship type may change each resistance value first, and the change is
// logged; without one the module's own value goes on the list as it stands.
void AddModuleResistances(const TModule& m, TFittedShip& s, const TSlot* slot)
{
    const uint8_t layer = m.ResistanceLayer();
    if (layer == kResistanceNone)
        return;
    const bool armor = layer == kResistanceArmor;
    const struct
    {
        double reduction;
        TResistanceKind kind;
        int code; // the attribute code a skill raises this bonus by
    } reductions[] = {
        {m.thermalDamageResonanceMultiplier, armor ? rkArmorThermal : rkShieldThermal,
         armor ? acArmorThermal : acShieldThermal},
        {m.kineticDamageResonanceMultiplier, armor ? rkArmorKinetic : rkShieldKinetic,
         armor ? acArmorKinetic : acShieldKinetic},
        {m.explosiveDamageResonanceMultiplier, armor ? rkArmorExplosive : rkShieldExplosive,
         armor ? acArmorExplosive : acShieldExplosive},
        {m.emDamageResonanceMultiplier, armor ? rkArmorEm : rkShieldEm, armor ? acArmorEm : acShieldEm},
    };
    for (const auto& r : reductions) {
        // The multiplier fields are read as reductions, so 0 means no bonus here and not a factor
        // of 0.
        if (!Set(r.reduction) || r.reduction <= 0)
            continue;
        // The compensation skills raise the bonus of the modules they name.
        const double bonus =
            slot ? ModuleValue(s.effects, &s, s.character, slot, r.reduction, r.code, &m, &s, true) : r.reduction;
        s.PenaltyList(r.kind).AddModifier(&m, bonus);
    }
}

// Works out values only for the log lines they leave; the slot must hold a module. Duration and
// speed are each tried under two codes, since the weapon class decides which one applies. The
// table order matters because DynamicModuleLog keeps the first line of a slot, and one already
// there from ApplyModule counts as well.
void LogModuleValues(const TSlot& slot, TFittedShip& s)
{
    const TModule& m = *slot.Module;
    const std::pair<double, int> values[] = {
        {m.maxRange, acOptimalRange},
        {m.duration, acRateOfFire},
        {m.speed, acRateOfFire},
        {m.duration, acDuration},
        {m.miningAmount, acMiningAmount},
        {m.trackingSpeed, acTrackingSpeed},
        {m.speedFactor, acSpeedBoost},
        {m.speed, acDuration},
        {m.capacitorNeed, acCapacitorNeed},
    };
    for (const auto& [value, code] : values)
        (void)Value(slot, s, value, code, &s, true);
    (void)ChargedValue(slot, s, true, &s);
    (void)ChargedValue(slot, s, false, &s);
}

} // namespace kh

/*
 * Turns ship, module and skill types, fits and characters into JSON by adding to the TJsonWriter
 * the caller passes in. The functions come in two shapes. Those for a type, an effect, a
 * requirement list or a set of resistances write one complete value, so inside an object the
 * caller writes the key first; those for fields, drones, body and capacitor run write their own
 * keys into an object the caller has opened and closes afterwards. WriteFitFields does the widest
 * job: it reads the computed result of a fit and calls the slot, drone, body, resistance and
 * capacitor writers in turn. Nothing is kept between calls except the writer's position, so the
 * order of the statements is the order of the keys in the output.
 */
#include "cli/json_out.h"

#include "characters/character.h"
#include "common/clock.h"
#include "common/datetime.h"
#include "common/format.h"
#include "common/json.h"
#include "common/numbers.h"
#include "data/effects.h"
#include "data/module.h"
#include "data/ship.h"
#include "data/skills.h"
#include "dogma/dogma_stats.h"
#include "fit/fit.h"
#include "rules/calc.h"
#include "rules/derived.h"
#include "rules/rules.h"

#include <algorithm>
#include <functional>

namespace kh {

namespace {

// Writes an array with one object per requirement, in list order; an empty list gives an empty
// array. The name and level come from the requirement itself and the level goes out as a string,
// while "skill" is the name of the linked skill, or null when the requirement has no link, so a
// reader can tell an unresolved requirement from a resolved one.
void WriteRequirements(TJsonWriter& w, const TRequiredSkills& list)
{
    w.BeginArray();
    for (const auto& r : list) {
        w.BeginObject();
        w.Key("name").String(r.Name());
        w.Key("level").String(r.Level());
        w.Key("skill");
        if (r.skill)
            w.String(r.skill->name);
        else
            w.Null();
        w.EndObject();
    }
    w.EndArray();
}

// Puts the stored fields of an effect beside what is worked out from them: the attribute's display
// name, the effective value and the bonus text. Ships use it for their type effects.
void WriteEffect(TJsonWriter& w, const TEffect& e)
{
    w.BeginObject();
    w.Key("value").Number(e.Value);
    w.Key("skillName").String(e.SkillName);
    w.Key("isAbsolute").Bool(e.IsAbsolute);
    w.Key("affectedModules").BeginArray();
    // The pointers are followed without a test, so the effect's list must hold no null entry.
    for (const TModule* m : e.AffectedModules)
        w.String(m->typeName);
    w.EndArray();
    w.Key("baseValue").Number(e.BaseValue);
    w.Key("attribute").Int(e.Attribute);
    w.Key("attributeName").String(AttributeDisplayName(e.Attribute));
    w.Key("scope").Int(e.Scope);
    w.Key("typeName").String(e.TypeName);
    w.Key("affectedText").String(e.AffectedText);
    w.Key("sizeClass").Int(e.SizeClass);
    w.Key("weaponClass").Int(e.WeaponClass);
    w.Key("noSkill").Bool(e.NoSkill);
    w.Key("effectiveValue").Number(e.EffectiveValue());
    w.Key("bonusText").String(BonusText(e));
    w.EndObject();
}

// The one layout for a set of the five attributes. WriteCharacterFields uses it for the base,
// implant and effective sets, so a change here changes all three alike.
void WriteAttributes(TJsonWriter& w, const TAttributes& a)
{
    w.BeginObject();
    w.Key("intelligence").Int(a.intelligence);
    w.Key("perception").Int(a.perception);
    w.Key("willpower").Int(a.willpower);
    w.Key("memory").Int(a.memory);
    w.Key("charisma").Int(a.charisma);
    w.EndObject();
}

// Writes key and value together, unlike the writers that leave the key to the caller. A null item
// still gets its key, with null as value, so an empty slot has the same keys as a filled one.
template <typename T> void NameOrNull(TJsonWriter& w, const char* key, const T* item)
{
    w.Key(key);
    if (item)
        w.String(item->typeName);
    else
        w.Null();
}

// The counterpart of NameOrNull for the numeric id, with the same rule for a null item.
template <typename T> void TypeIdOrNull(TJsonWriter& w, const char* key, const T* item)
{
    w.Key(key);
    if (item)
        w.Int(item->typeID);
    else
        w.Null();
}

// The eight resistances by one key set, null where the ship has no base value.
void WriteResistanceObject(TJsonWriter& w, const TShipValues& ship,
                           const std::function<double(TResistanceKind)>& resistance)
{
    // Ties each JSON key to its kind. Both WriteResistances overloads go through this table, so a
    // ship type and a fitted ship have the same keys in the same order.
    static constexpr std::pair<const char*, TResistanceKind> kKinds[] = {{"shieldEm", rkShieldEm},
                                                                         {"shieldThermal", rkShieldThermal},
                                                                         {"shieldKinetic", rkShieldKinetic},
                                                                         {"shieldExplosive", rkShieldExplosive},
                                                                         {"armorEm", rkArmorEm},
                                                                         {"armorThermal", rkArmorThermal},
                                                                         {"armorKinetic", rkArmorKinetic},
                                                                         {"armorExplosive", rkArmorExplosive}};
    w.BeginObject();
    for (const auto& [name, kind] : kKinds) {
        w.Key(name);
        // The test looks at the ship's base value, not at the result of the callback, and the
        // callback runs only for kinds that have a base.
        if (IsUnset(ship.BaseResonance(kind)))
            w.Null();
        else
            w.Number(resistance(kind));
    }
    w.EndObject();
}

} // namespace

// A complete array value in list order; for a member of an object, write the key first.
void WriteStrings(TJsonWriter& w, const std::vector<std::string>& list)
{
    w.BeginArray();
    for (const auto& s : list)
        w.String(s);
    w.EndArray();
}

// Writes the ship type as one object, with its resistances, required skills and type effects
// nested in it.
void WriteShipType(TJsonWriter& w, const TShip& s)
{
    w.BeginObject();
    w.Key("typeID").Int(s.typeID);
    w.Key("typeName").String(s.typeName);
    w.Key("description").String(s.description);
    w.Key("groupName").String(s.groupName);
    w.Key("groupID").Int(s.groupID);
    w.Key("hiSlots").Int(s.hiSlots);
    w.Key("medSlots").Int(s.medSlots);
    w.Key("lowSlots").Int(s.lowSlots);
    w.Key("race").Int(s.race);
    w.Key("raceName").String(RaceName(s.race));
    // The table pairs a JSON name with a pointer to member, so an attribute added to it appears
    // here and in WriteFitFields with no change to either. The names land beside the fixed keys of
    // this object and must differ from them.
    for (const auto& a : TShipValues::DoubleAttributes())
        w.Key(a.name).Number(s.*a.member);
    w.Key("basePrice");
    // Anything at or below the unset marker counts as no price and goes out as null, so the marker
    // itself never reaches the reader as a number.
    if (s.basePrice <= kUnsetWhole)
        w.Null();
    else
        w.Int(s.basePrice);
    w.Key("resistances");
    WriteResistances(w, s);
    w.Key("requiredSkills");
    WriteRequirements(w, s.requiredSkills);
    w.Key("shipTypeEffects").BeginArray();
    for (const auto& e : s.shipTypeEffects)
        WriteEffect(w, *e);
    w.EndArray();
    w.EndObject();
}

// The description and the two group paths are looked up in `list`, not in the module, so `list`
// has to be the one that knows this module and its group. Whether the module is excluded is the
// caller's decision and is only passed on.
void WriteModuleType(TJsonWriter& w, const TModule& m, const TModuleList& list, bool excluded)
{
    w.BeginObject();
    w.Key("typeID").Int(m.typeID);
    w.Key("groupID").Int(m.groupID);
    w.Key("typeIcon").String(m.typeIcon);
    w.Key("typeName").String(m.typeName);
    w.Key("chargeGroups").BeginArray();
    // The bit number is also the index into the name table: with bits 0 and 3 set, the array holds
    // entries 0 and 3 of kChargeGroupNames and nothing for the bits between. The names must
    // therefore stay in the order of the bits, with one for each of the kChargeGroupCount groups.
    for (int b = 0; b < kChargeGroupCount; ++b)
        if (m.chargeGroups.test(static_cast<size_t>(b)))
            w.String(kChargeGroupNames[static_cast<size_t>(b)]);
    w.EndArray();
    w.Key("launcherGroup").Int(m.launcherGroup);
    w.Key("launcherGroupName").String(LauncherGroupName(m.launcherGroup));
    w.Key("chargeSize").Int(m.chargeSize);
    w.Key("weaponClass").Int(m.WeaponClass);
    w.Key("requiredSkills");
    WriteRequirements(w, m.requiredSkills);
    w.Key("typeSlot").Int(m.typeSlot);
    w.Key("hardpoint").Int(m.hardpoint);
    w.Key("attributes").BeginObject();
    // Module attributes get an object of their own, so their table names cannot collide with the
    // fixed keys around them.
    for (const auto& a : TModule::DoubleAttributes())
        w.Key(a.name).Number(m.*a.member);
    w.EndObject();
    w.Key("matchType").Int(m.matchType);
    w.Key("matchLogic").Int(m.matchLogic);
    w.Key("dataType").Int(m.dataType);
    w.Key("resistanceLayer").Int(m.ResistanceLayer());
    w.Key("description").String(list.DescriptionOf(m));
    w.Key("groupNamePath").String(list.GroupNamePath(m.groupID));
    w.Key("groupIdPath").String(list.GroupIdPath(m.groupID));
    w.Key("excluded").Bool(excluded);
    w.EndObject();
}

// Writes a skill type as one object; its bonuses are stored as "name=value" strings and are taken
// apart here.
void WriteSkillType(TJsonWriter& w, const TBaseSkill& s)
{
    w.BeginObject();
    w.Key("shortID").Int(s.shortID);
    w.Key("name").String(s.name);
    w.Key("category").String(s.category);
    w.Key("rank").Int(s.rank);
    w.Key("primaryAttribute").String(AttributeKindName(s.primaryAttribute));
    w.Key("secondaryAttribute").String(AttributeKindName(s.secondaryAttribute));
    w.Key("description").String(s.description);
    w.Key("requiredSkills");
    WriteRequirements(w, s.requiredSkills);
    w.Key("bonuses").BeginArray();
    for (const auto& b : s.bonuses) {
        // Only the first '=' splits: "a=b=c" gives name "a" and value "b=c". Without one, `eq` is
        // npos, so the name is the whole string and the value is empty.
        size_t eq = b.find('=');
        w.BeginObject();
        w.Key("name").String(b.substr(0, eq));
        // npos needs its own case: npos + 1 wraps to 0, and substr(0) would repeat the whole
        // string as the value.
        w.Key("value").String(eq == std::string::npos ? std::string() : b.substr(eq + 1));
        w.EndObject();
    }
    w.EndArray();
    w.Key("joinedItems").String(s.joinedItems);
    w.Key("typeID").Int(s.typeID);
    w.EndObject();
}

// The overload for a ship type as the data has it, without a fit. The type of the argument picks
// between the two, so WriteShipType and WriteFitFields make the same call.
void WriteResistances(TJsonWriter& w, const TShip& ship)
{
    WriteResistanceObject(w, ship, [&](TResistanceKind kind) { return ship.ResistanceOfType(kind); });
}

void WriteResistances(TJsonWriter& w, const TFittedShip& ship)
{
    WriteResistanceObject(w, ship, [&](TResistanceKind kind) { return ship.ResonanceNow(kind); });
}

// Adds one slot's fields to an open object. The module and charge appear both by name and by id,
// each null when the slot has none. `v` may be null for a caller that has no computed values.
void WriteSlotFields(TJsonWriter& w, const TSlot& s, const TSlotValues* v)
{
    w.Key("slotType").Int(s.SlotType);
    w.Key("slotNr").Int(s.SlotNr);
    NameOrNull(w, "module", s.Module);
    NameOrNull(w, "charge", s.Charge);
    TypeIdOrNull(w, "moduleID", s.Module);
    TypeIdOrNull(w, "chargeID", s.Charge);
    w.Key("active").Bool(s.Active);
    w.Key("autoRepeat").Bool(s.AutoRepeat);
    // Without values the six keys are left out altogether, not written as null.
    if (v) {
        w.Key("cpuNeed").Number(v->cpu);
        w.Key("powerNeed").Number(v->power);
        w.Key("capacitorNeed").Number(v->capacitorNeed);
        w.Key("maxRange").Number(v->maxRange);
        w.Key("speedFactor").Number(v->speedFactor);
        w.Key("cycleTime").Number(v->cycleTime);
    }
}

// Writes one object per stack in the order of the bay. An empty bay gives an empty array.
void WriteDroneBay(TJsonWriter& w, const TFit& fit)
{
    w.Key("drones").BeginArray();
    const TDroneBay& bay = fit.Drones();
    for (size_t i = 0; i < bay.size(); ++i) {
        const TDroneStack& d = bay[i];
        w.BeginObject();
        w.Key("drone").String(d.drone->typeName);
        w.Key("count").Int(d.count);
        w.Key("launched").Int(d.launched);
        // The result identifies a stack by its index in the bay, which is why the loop counts
        // instead of iterating over the stacks. "launched" is the count the stack holds; "inSpace"
        // is what the computed result answers for that count.
        w.Key("inSpace").Int(fit.Result().DronesInSpace(i, d.launched));
        w.EndObject();
    }
    w.EndArray();
}

// Writes the implants, boosters, subsystems and mode of the fit, then what was left out.
void WriteBody(TJsonWriter& w, const TFit& fit)
{
    const TFitBody& body = fit.Body();
    // Shared by the three lists. Empty places are skipped, so the position in the array is not the
    // slot: places holding A, nothing and B give ["A", "B"].
    auto names = [&](std::string_view key, const auto& items) {
        w.Key(key).BeginArray();
        for (const TModule* m : items)
            if (m)
                w.String(m->typeName);
        w.EndArray();
    };
    names("implants", body.implants);
    names("boosters", body.boosters);
    names("subsystems", body.subsystems);
    w.Key("mode");
    // Kept in a local so that begin() and end() in the search below belong to the same container
    // and `mode` stays valid until its name is written.
    const auto modes = fit.Modes();
    // The body holds only a signed type id, so the name is found by searching the modes the fit
    // offers; the cast makes both sides of the comparison signed. An id matching none of them
    // gives null.
    const auto mode = std::find_if(modes.begin(), modes.end(),
                                   [&](const TDogmaType* m) { return static_cast<int32_t>(m->typeID) == body.mode; });
    if (mode != modes.end())
        w.String((*mode)->name);
    else
        w.Null();
    // What a change of subsystems left without a slot.
    w.Key("leftOut").BeginArray();
    for (const TFitState::TSlotState& s : fit.LeftOut())
        w.String(s.module->typeName);
    w.EndArray();
}

// The full report of a fit, written into an open object; FitLines uses it for a batch line that is
// not brief. `character` may be null: its name is then null and the effect log is asked for with 1
// instead of 2.
void WriteFitFields(TJsonWriter& w, const TFit& fit, const TCharacter* character)
{
    const TFittedShip& ship = fit.DisplayShip();
    // DisplayShip() gives a ship to read from even when no ship is active, so this flag, not
    // `ship`, decides whether its numbers are written. Without an active ship the attributes,
    // resistances and labels are empty objects and "overloaded" is an empty array, so the keys are
    // there either way.
    const bool hasShip = fit.ActiveShip() != nullptr;
    const TFitResult& result = fit.Result();
    const std::vector<TLabelRow> labels = LabelRows(ShowShip(result, SystemClock::Instance()));

    NameOrNull(w, "ship", fit.ActiveShip() ? &ship : nullptr);
    w.Key("character");
    if (character)
        w.String(character->name);
    else
        w.Null();
    w.Key("shipAttributes").BeginObject();
    if (hasShip)
        for (const auto& a : TShipValues::DoubleAttributes())
            w.Key(a.name).Number(ship.*a.member);
    w.EndObject();
    w.Key("resistances");
    if (hasShip)
        WriteResistances(w, ship);
    else
        w.BeginObject().EndObject();
    w.Key("labels").BeginObject();
    if (hasShip)
        for (const TLabelRow& l : labels)
            w.Key(l.id).String(l.text);
    w.EndObject();
    w.Key("overloaded").BeginArray();
    // Holds the ids of the rows marked as over, the same ids that serve as keys in "labels", so a
    // reader can look up the text by id.
    for (const TLabelRow& l : labels)
        if (hasShip && l.over)
            w.String(l.id);
    w.EndArray();
    // The slots the ship opens, with their values.
    w.Key("slots").BeginArray();
    // Disabled slots are skipped and the rows run together into one array, so a slot is identified
    // by its slotType and slotNr, not by its position.
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            if (!s.Enabled)
                continue;
            const TSlotResult& computed = result.Slot(s);
            const TSlotValues& values = computed.values;
            w.BeginObject();
            WriteSlotFields(w, s, &values);
            if (s.Module) {
                // The state the rules settled, which may be short of the one the switch asks for.
                static constexpr std::string_view kStates[] = {"offline", "online", "active", "overloaded"};
                // The numeric value of the state is the index into kStates: 0 gives "offline", 2
                // gives "active". The table must follow the order of the enumeration and have an
                // entry for each state a slot can take.
                w.Key("state").String(kStates[static_cast<size_t>(computed.state)]);
                // The key appears only when there is a text for it, so its absence means that
                // nothing was noted for this slot.
                if (!computed.heldOnline.empty())
                    w.Key("heldOnline").String(computed.heldOnline);
            }
            w.EndObject();
        }
    }
    w.EndArray();
    WriteDroneBay(w, fit);
    WriteBody(w, fit);
    w.Key("effectLog").BeginArray();
    // The second argument has to match the one given to ShowEffectLog below; otherwise the
    // sections and the plain text would be made from different settings.
    for (const TEffectLogSection& section : EffectLogSections(result, character ? 2 : 1)) {
        w.BeginObject();
        w.Key("heading").String(section.heading);
        w.Key("lines").BeginArray();
        for (const TLogLine& line : section.lines) {
            w.BeginObject();
            w.Key("text").String(line.text);
            w.Key("slot");
            // A negative slot marks a line that belongs to no slot, and it becomes null. Slot 0 is
            // a real slot, hence >= and not >.
            if (line.slot >= 0)
                w.Int(line.slot);
            else
                w.Null();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("effectLogText").String(ShowEffectLog(result, character ? 2 : 1));
    // The numbers players compare beside the program's own (uniform damage profile).
    const TDerived derived = ComputeDerived(fit);
    w.Key("derived").BeginObject();
    w.Key("weapons").BeginArray();
    for (const TWeaponDamage& wd : derived.weapons) {
        w.BeginObject();
        w.Key("slot").Int(wd.slot);
        w.Key("module").String(wd.module);
        w.Key("volley").Number(wd.volley);
        w.Key("dps").Number(wd.dps);
        // Only weapons that spool up have this object; for others the key is missing, not null.
        if (wd.spool) {
            // Volley and DPS above at full spool; here its first cycle and the way there.
            w.Key("spool").BeginObject();
            w.Key("firstVolley").Number(wd.spool->firstVolley);
            w.Key("firstDps").Number(wd.spool->firstDps);
            w.Key("cyclesToFull").Int(wd.spool->cyclesToFull);
            w.Key("secondsToFull").Number(wd.spool->secondsToFull);
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("volley").Number(derived.volley);
    w.Key("dps").Number(derived.dps);
    // One test covers both values, so unspooledVolley must be set whenever unspooledDps is. With
    // neither set, both keys are left out.
    if (derived.unspooledDps) {
        w.Key("unspooledVolley").Number(*derived.unspooledVolley);
        w.Key("unspooledDps").Number(*derived.unspooledDps);
    }
    w.Key("droneVolley").Number(derived.droneVolley);
    w.Key("droneDps").Number(derived.droneDps);
    w.Key("ehp").BeginObject();
    w.Key("shield").Number(derived.ehpShield);
    w.Key("armor").Number(derived.ehpArmor);
    w.Key("hull").Number(derived.ehpHull);
    w.Key("total").Number(derived.ehpTotal);
    w.EndObject();
    w.Key("alignTime").Number(derived.alignTime);
    w.Key("capacitorDrain").Number(derived.capacitorDrain);
    w.Key("capacitorStable");
    // An optional value: null says that there is no stable level, which differs from a stable
    // level of 0.
    if (derived.capacitorStable)
        w.Number(*derived.capacitorStable);
    else
        w.Null();
    w.Key("secondsToEmpty").Number(derived.secondsToEmpty);
    // Turns the optional run into a pointer, null when there is none. No list of switched-off
    // slots is passed here, so the parameter's default applies.
    WriteCapacitorRun(w, derived.capacitorRun ? &*derived.capacitorRun : nullptr, derived.capacitorCounted);
    w.EndObject();
    // What is over a limit, each as a code and a line for the player.
    w.Key("problems").BeginArray();
    // The codes come from the same FitProblems and ProblemCode calls as in the brief batch line,
    // so the two forms agree; the text is given only here.
    for (const TFitProblem& p : FitProblems(fit)) {
        w.BeginObject();
        w.Key("code").String(ProblemCode(p.kind));
        w.Key("text").String(p.text);
        w.EndObject();
    }
    w.EndArray();
}

// Writes the "capacitorRun" key and its value. In a run, "stablePercent" and "lastsSeconds"
// exclude each other: a stable run has a number in the first and null in the second, and one that
// runs dry has it the other way round.
void WriteCapacitorRun(TJsonWriter& w, const TCapacitorRun* run, const std::vector<int>& counted,
                       const std::vector<int>& switchedOff)
{
    w.Key("capacitorRun");
    // With no run the value is a plain null, and the counted and switched-off lists are not
    // written at all, whatever they hold.
    if (!run) {
        w.Null();
        return;
    }
    w.BeginObject();
    w.Key("stable").Bool(run->stable);
    w.Key("stablePercent");
    if (run->stable)
        w.Number(run->stablePercent);
    else
        w.Null();
    w.Key("lastsSeconds");
    if (run->stable)
        w.Null();
    else
        w.Number(run->lastsSeconds);
    w.Key("lowPercent").Number(run->lowPercent);
    w.Key("highPercent").Number(run->highPercent);
    w.Key("formulaPercent");
    // Separate from `stable`: the formula's percentage is optional on its own account and may be
    // null in either kind of run.
    if (run->formulaPercent)
        w.Number(*run->formulaPercent);
    else
        w.Null();
    w.Key("drain").Number(run->drainPerSecond);
    w.Key("gain").Number(run->gainPerSecond);
    w.Key("counted").BeginArray();
    for (const int i : counted)
        w.Int(i);
    w.EndArray();
    w.Key("switchedOff").BeginArray();
    for (const int i : switchedOff)
        w.Int(i);
    w.EndArray();
    w.EndObject();
}

// Adds a character's fields to an open object: the identity first, then attributes, skills and the
// skill in training.
void WriteCharacterFields(TJsonWriter& w, const TCharacter& c)
{
    w.Key("name").String(c.name);
    w.Key("characterID").Int(c.characterID);
    w.Key("race").String(c.race);
    w.Key("bloodline").String(c.bloodline);
    w.Key("gender").String(c.gender);
    w.Key("corporationName").String(c.corporationName);
    w.Key("balance").Int(c.balance);
    w.Key("baseAttributes");
    WriteAttributes(w, c.baseAttributes);
    w.Key("implants");
    WriteAttributes(w, c.implants);
    w.Key("effectiveAttributes");
    // Calculated by the character at the time of the call, unlike the two stored sets before it.
    WriteAttributes(w, c.EffectiveAttributes());
    w.Key("learningLevel").Int(c.LearningLevel());
    w.Key("skills").BeginArray();
    for (const auto& e : c.skills) {
        w.BeginObject();
        w.Key("name").String(e.object->BaseName());
        w.Key("skillPoints").Int(e.object->skillPoints);
        w.Key("level").Int(e.object->Level());
        w.EndObject();
    }
    w.EndArray();
    w.Key("trainingSkill");
    // The end of training is written only inside this object, so with no skill in training any
    // stored end date stays out of the output.
    if (c.trainingSkill) {
        w.BeginObject();
        w.Key("name").String(c.trainingSkill->BaseName());
        w.Key("toLevel").Int(c.trainingSkill->toLevel);
        // In the pattern mm is the month and nn the minutes. "lastUpdate" below uses the compact
        // form instead, so a reader has to parse the two dates differently.
        w.Key("trainingEnd").String(FormatDateTime("yyyy-mm-dd hh:nn:ss", c.trainingEnd));
        w.Key("trainingEndText").String(c.trainingEndText);
        w.Key("skillPoints").Int(c.trainingSkill->skillPoints);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("totalSkillPoints").Int(c.TotalSkillPoints());
    w.Key("valid").Bool(c.valid);
    w.Key("visible").Bool(c.visible);
    w.Key("lastUpdate").String(FormatCompactDateTime(c.lastUpdate));
}

} // namespace kh

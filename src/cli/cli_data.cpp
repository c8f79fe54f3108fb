#include "cli/cli_data.h"

#include "characters/accounts.h"
#include "characters/queue.h"
#include "characters/sibling.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "common/json.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/version.h"
#include "engine/calc.h"
#include "engine/cap_analysis.h"
#include "engine/derived.h"
#include "engine/exports.h"
#include "engine/fit.h"
#include "engine/fit_text.h"
#include "engine/requirements.h"
#include "engine/setup_file.h"
#include "engine/simulation.h"
#include "session/session.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <optional>
#include <ostream>
#include <thread>

namespace kh {

namespace {

struct TOptions
{
    std::filesystem::path programFolder;
    std::vector<std::string> positional;
    int allSkills = -1;
    bool text = false;
    std::string character;
    std::filesystem::path roster;
    std::filesystem::path sheet;
    std::filesystem::path training;
    std::string name;
    double seconds = -1;
    std::filesystem::path logFile;
    std::filesystem::path outFile;
    double capacity = kUnset, recharge = kUnset, drain = kUnset;
    bool plot = false;
    bool explain = false;
    int jobs = 0; // threads of a batch; 0: not asked
};
// The most threads a batch runs on.
constexpr int kMostJobs = 256;

// The options a command takes, each spelled as on the command line.
using TOptionSet = std::initializer_list<std::string_view>;
constexpr std::string_view kProgramFolder = "--program-folder";

// Reads the command line of one command: an option the command does not take, an option given
// twice, an option without its value, or two that exclude each other is a usage error.
TOptions ParseOptions(const std::vector<std::string>& args, TOptionSet allowed)
{
    TOptions o;
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option.rfind("--", 0) != 0) {
            o.positional.push_back(option);
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), option) == allowed.end())
            throw TUsageError{"this command does not take " + option};
        if (std::find(seen.begin(), seen.end(), option) != seen.end())
            throw TUsageError{option + " is given twice"};
        seen.push_back(option);
        if (option == "--text") {
            o.text = true;
            continue;
        }
        if (option == "--plot") {
            o.plot = true;
            continue;
        }
        if (option == "--explain") {
            o.explain = true;
            continue;
        }
        // Every other option takes the next argument as its value; another option is no value.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            throw TUsageError{option + " needs a value"};
        const std::string& v = args[++i];
        if (option == kProgramFolder) {
            o.programFolder = v;
        } else if (option == "--all-skills") {
            o.allSkills = StrToIntDef(v, -1);
            if (o.allSkills < 0 || o.allSkills > 5)
                throw TUsageError{"--all-skills needs a level from 0 to 5"};
        } else if (option == "--seconds" || option == "--capacity" || option == "--recharge" || option == "--drain") {
            const double number = StrToFloatTolerant(v);
            if (IsUnset(number))
                throw TUsageError{option + " needs a number"};
            (option == "--seconds"    ? o.seconds
             : option == "--capacity" ? o.capacity
             : option == "--recharge" ? o.recharge
                                      : o.drain) = number;
        } else if (option == "--jobs") {
            o.jobs = StrToIntDef(v, 0);
            if (o.jobs < 1 || o.jobs > kMostJobs)
                throw TUsageError{"--jobs needs a number of threads from 1 to " + std::to_string(kMostJobs)};
        } else if (option == "--log") {
            o.logFile = v;
        } else if (option == "--out") {
            o.outFile = v;
        } else if (option == "--character") {
            o.character = v;
        } else if (option == "--roster") {
            o.roster = v;
        } else if (option == "--sheet") {
            o.sheet = v;
        } else if (option == "--training") {
            o.training = v;
        } else if (option == "--name") {
            o.name = v;
        }
    }
    if (o.allSkills >= 0 && !o.character.empty())
        throw TUsageError{"--all-skills and --character exclude each other"};
    if (o.text && o.explain)
        throw TUsageError{"--text and --explain exclude each other"};
    return o;
}

// The session of one command: the program folder's data loaded, messages collected for the
// output.
struct TLoaded
{
    TMessageList messages;
    std::unique_ptr<TSession> session;
    TGameData& Data() { return session->Data(); }
};

std::unique_ptr<TLoaded> LoadAll(const TOptions& o)
{
    auto l = std::make_unique<TLoaded>();
    l->session =
        std::make_unique<TSession>(o.programFolder.empty() ? AppPaths() : AppPaths(o.programFolder), l->messages);
    l->session->LoadData();
    return l;
}

// The roster as the window finds it (config.dat's override, then the registry, read only), or
// the folder given with --roster.
void LoadRoster(TLoaded& l, const TOptions& o)
{
    std::string folder;
    if (!o.roster.empty()) {
        folder = o.roster.string();
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
    } else {
        auto registry = CreateSystemRegistry();
        folder = FindRosterkeepFolder(*registry, l.session->Paths());
    }
    l.session->OpenRoster(folder);
    l.session->LoadRoster();
}

TCharacter* FindPilot(TLoaded& l, const std::string& name, std::ostream& err)
{
    TCharacter* c = l.session->FindPilot(name);
    if (!c)
        err << "no character \"" << name << "\" in the roster\n";
    return c;
}

// The character of --all-skills N or --character NAME (none without either); false when the
// named pilot is not in the roster.
bool ChooseCharacter(TLoaded& l, const TOptions& o, std::ostream& err, const TCharacter*& character)
{
    character = nullptr;
    if (o.allSkills >= 0) {
        character = l.session->AllSkillsCharacter(o.allSkills);
    } else if (!o.character.empty()) {
        LoadRoster(l, o);
        character = FindPilot(l, o.character, err);
        return character != nullptr;
    }
    return true;
}

// Loads the set-up file named on the command line into the fit; false (with the error line) when
// it does not exist.
bool LoadSetupArgument(TLoaded& l, TFit& fit, const std::filesystem::path& file, std::ostream& err)
{
    if (l.session->LoadSetup(fit, file).code == kResultFileMissing) {
        err << file.string() << ": file not found\n";
        return false;
    }
    return true;
}

void WriteStrings(TJsonWriter& w, const std::vector<std::string>& list)
{
    w.BeginArray();
    for (const auto& s : list)
        w.String(s);
    w.EndArray();
}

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

void WriteEffect(TJsonWriter& w, const TEffect& e)
{
    w.BeginObject();
    w.Key("value").Number(e.Value);
    w.Key("skillName").String(e.SkillName);
    w.Key("isAbsolute").Bool(e.IsAbsolute);
    w.Key("affectedModules").BeginArray();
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

bool IsNumber(const std::string& s)
{
    return StrToIntOpt(s).has_value();
}

std::string OneName(const TOptions& o, const char* what)
{
    if (o.positional.size() != 1)
        throw TUsageError{std::string(what) + " takes one name"};
    return o.positional[0];
}

} // namespace

int CmdData(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    TOptions o = ParseOptions(args, {kProgramFolder});
    if (!o.positional.empty())
        throw TUsageError{"data takes no names"};
    auto l = LoadAll(o);
    const TGameData& d = l->Data();
    TJsonWriter w;
    w.BeginObject();
    w.Key("ships").Int(static_cast<int64_t>(d.ships.Count()));
    w.Key("modules").Int(static_cast<int64_t>(d.modules.Count()));
    w.Key("templates").Int(static_cast<int64_t>(d.templates.Count()));
    w.Key("skills").Int(static_cast<int64_t>(d.skills.Count()));
    w.Key("versions").BeginObject();
    w.Key("master").Int(d.master.version);
    w.Key("modules").Int(d.modules.version);
    w.Key("skills").Int(d.skills.version);
    w.Key("skillEffects").Int(d.effects.version);
    w.Key("shipsVersion").Int(d.ships.shipsVersion);
    w.Key("shipEffectsVersion").Int(d.ships.shipEffectsVersion);
    w.Key("templates").Int(d.templates.version);
    w.EndObject();
    w.Key("generated").String(FormatCompactDateTime(d.modules.generated));
    // The game's own rules, when the data folder has them.
    w.Key("gameRules");
    if (d.gameRules) {
        w.BeginObject();
        w.Key("version").String(d.gameRules->dataVersion);
        w.Key("attributes").Int(static_cast<int64_t>(d.gameRules->attributes.size()));
        w.Key("effects").Int(static_cast<int64_t>(d.gameRules->effects.size()));
        w.Key("types").Int(static_cast<int64_t>(d.gameRules->types.size()));
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("excludedShips");
    WriteStrings(w, d.excludedShips);
    w.Key("missedAttributes").BeginObject();
    w.Key("modules");
    WriteStrings(w, d.modules.missedAttributes);
    w.Key("ships");
    WriteStrings(w, d.ships.missedAttributes);
    w.EndObject();
    w.Key("messages");
    WriteStrings(w, l->messages.messages);
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdShip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder});
    std::string key = OneName(o, "ship");
    auto l = LoadAll(o);
    TShip* s = l->Data().ships.FindByName(key);
    if (!s && IsNumber(key))
        s = l->Data().ships.FindByTypeID(StrToIntDef(key, 0));
    if (!s) {
        err << "no ship type \"" << key << "\"\n";
        return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("typeID").Int(s->typeID);
    w.Key("typeName").String(s->typeName);
    w.Key("description").String(s->description);
    w.Key("groupName").String(s->groupName);
    w.Key("groupID").Int(s->groupID);
    w.Key("hiSlots").Int(s->hiSlots);
    w.Key("medSlots").Int(s->medSlots);
    w.Key("lowSlots").Int(s->lowSlots);
    w.Key("race").Int(s->race);
    w.Key("raceName").String(RaceName(s->race));
    for (const auto& a : TShip::DoubleAttributes())
        w.Key(a.name).Number(s->*a.member);
    w.Key("basePrice");
    if (s->basePrice <= kUnsetWhole)
        w.Null();
    else
        w.Int(s->basePrice);
    w.Key("resistances").BeginObject();
    for (int k = 0; k < kResistanceKindCount; ++k) {
        auto kind = static_cast<TResistanceKind>(k);
        w.Key(ResonanceName(kind));
        double base = s->BaseResonance(kind);
        if (IsUnset(base))
            w.Null();
        else
            w.Number(s->ResonanceNow(kind));
    }
    w.EndObject();
    w.Key("requiredSkills");
    WriteRequirements(w, s->requiredSkills);
    w.Key("shipTypeEffects").BeginArray();
    for (const auto& e : s->shipTypeEffects)
        WriteEffect(w, *e);
    w.EndArray();
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder});
    std::string key = OneName(o, "module");
    auto l = LoadAll(o);
    const TModuleList& list = l->Data().modules;
    TModule* m = list.Find(key);
    if (!m && IsNumber(key))
        m = list.FindByTypeID(StrToIntDef(key, 0));
    if (!m) {
        err << "no module type \"" << key << "\"\n";
        return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("typeID").Int(m->typeID);
    w.Key("groupID").Int(m->groupID);
    w.Key("typeIcon").String(m->typeIcon);
    w.Key("typeName").String(m->typeName);
    w.Key("chargeGroups").BeginArray();
    for (int b = 0; b < kChargeGroupCount; ++b)
        if (m->chargeGroups.test(static_cast<size_t>(b)))
            w.String(kChargeGroupNames[static_cast<size_t>(b)]);
    w.EndArray();
    w.Key("launcherGroup").Int(m->launcherGroup);
    w.Key("launcherGroupName").String(LauncherGroupName(m->launcherGroup));
    w.Key("chargeSize").Int(m->chargeSize);
    w.Key("weaponClass").Int(m->WeaponClass);
    w.Key("requiredSkills");
    WriteRequirements(w, m->requiredSkills);
    w.Key("typeSlot").Int(m->typeSlot);
    w.Key("hardpoint").Int(m->hardpoint);
    w.Key("attributes").BeginObject();
    for (const auto& a : TModule::DoubleAttributes())
        w.Key(a.name).Number(m->*a.member);
    w.EndObject();
    w.Key("matchType").Int(m->matchType);
    w.Key("matchLogic").Int(m->matchLogic);
    w.Key("dataType").Int(m->dataType);
    w.Key("resistanceLayer").Int(m->ResistanceLayer());
    w.Key("description").String(list.DescriptionOf(*m));
    w.Key("groupNamePath").String(list.GroupNamePath(m->groupID));
    w.Key("groupIdPath").String(list.GroupIdPath(m->groupID));
    w.Key("excluded").Bool(l->Data().master.IsModuleExcluded(*m));
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdSkill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder});
    std::string key = OneName(o, "skill");
    auto l = LoadAll(o);
    const TBaseSkill* s = l->Data().skills.FindSkill(key);
    if (!s) {
        err << "no skill type \"" << key << "\"\n";
        return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("shortID").Int(s->shortID);
    w.Key("name").String(s->name);
    w.Key("category").String(s->category);
    w.Key("rank").Int(s->rank);
    w.Key("primaryAttribute").String(AttributeKindName(s->primaryAttribute));
    w.Key("secondaryAttribute").String(AttributeKindName(s->secondaryAttribute));
    w.Key("description").String(s->description);
    w.Key("requiredSkills");
    WriteRequirements(w, s->requiredSkills);
    w.Key("bonuses").BeginArray();
    for (const auto& b : s->bonuses) {
        size_t eq = b.find('=');
        w.BeginObject();
        w.Key("name").String(b.substr(0, eq));
        w.Key("value").String(eq == std::string::npos ? std::string() : b.substr(eq + 1));
        w.EndObject();
    }
    w.EndArray();
    w.Key("joinedItems").String(s->joinedItems);
    w.Key("typeID").Int(s->typeID);
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

namespace {

const char* kSlotRowNames[] = {"high", "medium", "low", "rig"};

// The drone bay as JSON: each stack's drone, count and launched count.
void WriteDrones(TJsonWriter& w, const TFit& fit)
{
    w.Key("drones").BeginArray();
    for (const TDroneStack& d : fit.Drones()) {
        w.BeginObject();
        w.Key("drone").String(d.drone->typeName);
        w.Key("count").Int(d.count);
        w.Key("launched").Int(d.launched);
        w.EndObject();
    }
    w.EndArray();
}

std::string Number(double v, const char* pattern = "0.##")
{
    return IsUnset(v) ? std::string("-") : FormatFloat(pattern, v);
}

} // namespace

namespace {

// The slots the ship opens, with their values.
struct TShownSlot
{
    const TSlot* slot;
    TSlotValues values;
};
std::vector<TShownSlot> ShownSlots(const TFit& fit)
{
    std::vector<TShownSlot> shown;
    for (const auto& row : fit.Slots())
        for (const TSlot& s : row)
            if (s.Enabled)
                shown.push_back({&s, SlotValues(s, fit.DisplayShip())});
    return shown;
}

// What `fit` prints of a computed fit, as the keys of one JSON object: the ship's values,
// resistances, labels, slots, effect log and the numbers players compare.
void WriteFitReport(TJsonWriter& w, const TFit& fit, const TCharacter* character)
{
    const TShip& ship = fit.DisplayShip();
    const bool hasShip = fit.ActiveShip() != nullptr;
    const std::vector<TLabelRow> labels = LabelRows(ShowShip(ship, SystemClock::Instance()));
    const std::string logText = ShowEffectLog(ship, character, character ? 2 : 1);
    const std::vector<TShownSlot> shown = ShownSlots(fit);

    w.Key("ship");
    if (hasShip)
        w.String(ship.typeName);
    else
        w.Null();
    w.Key("character");
    if (character)
        w.String(character->name);
    else
        w.Null();
    w.Key("shipAttributes").BeginObject();
    if (hasShip)
        for (const auto& a : TShip::DoubleAttributes())
            w.Key(a.name).Number(ship.*a.member);
    w.EndObject();
    w.Key("resistances").BeginObject();
    if (hasShip) {
        const std::pair<const char*, TResistanceKind> kinds[] = {{"shieldEm", rkShieldEm},
                                                                 {"shieldThermal", rkShieldThermal},
                                                                 {"shieldKinetic", rkShieldKinetic},
                                                                 {"shieldExplosive", rkShieldExplosive},
                                                                 {"armorEm", rkArmorEm},
                                                                 {"armorThermal", rkArmorThermal},
                                                                 {"armorKinetic", rkArmorKinetic},
                                                                 {"armorExplosive", rkArmorExplosive}};
        for (const auto& [name, kind] : kinds) {
            w.Key(name);
            if (IsUnset(ship.BaseResonance(kind)))
                w.Null();
            else
                w.Number(ship.ResonanceNow(kind));
        }
    }
    w.EndObject();
    w.Key("labels").BeginObject();
    if (hasShip)
        for (const TLabelRow& l : labels)
            w.Key(l.id).String(l.text);
    w.EndObject();
    w.Key("overloaded").BeginArray();
    for (const TLabelRow& l : labels)
        if (hasShip && l.over)
            w.String(l.id);
    w.EndArray();
    w.Key("slots").BeginArray();
    for (const auto& [slot, v] : shown) {
        const TSlot& s = *slot;
        w.BeginObject();
        w.Key("slotType").Int(s.SlotType);
        w.Key("slotNr").Int(s.SlotNr);
        w.Key("module");
        if (s.Module)
            w.String(s.Module->typeName);
        else
            w.Null();
        w.Key("charge");
        if (s.Charge)
            w.String(s.Charge->typeName);
        else
            w.Null();
        w.Key("moduleID");
        if (s.Module)
            w.Int(s.Module->typeID);
        else
            w.Null();
        w.Key("chargeID");
        if (s.Charge)
            w.Int(s.Charge->typeID);
        else
            w.Null();
        w.Key("active").Bool(s.Active);
        w.Key("autoRepeat").Bool(s.AutoRepeat);
        w.Key("cpuNeed").Number(v.cpu);
        w.Key("powerNeed").Number(v.power);
        w.Key("capacitorNeed").Number(v.capacitorNeed);
        w.Key("maxRange").Number(v.maxRange);
        w.Key("speedFactor").Number(v.speedFactor);
        w.Key("cycleTime").Number(v.cycleTime);
        w.EndObject();
    }
    w.EndArray();
    WriteDrones(w, fit);
    w.Key("effectLog").BeginArray();
    for (const TEffectLogSection& section : EffectLogSections(ship, character, character ? 2 : 1)) {
        w.BeginObject();
        w.Key("heading").String(section.heading);
        w.Key("lines").BeginArray();
        for (const TLogLine& line : section.lines) {
            w.BeginObject();
            w.Key("text").String(line.text);
            w.Key("slot");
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
    w.Key("effectLogText").String(logText);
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
        w.EndObject();
    }
    w.EndArray();
    w.Key("volley").Number(derived.volley);
    w.Key("dps").Number(derived.dps);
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
    if (derived.capacitorStable)
        w.Number(*derived.capacitorStable);
    else
        w.Null();
    w.Key("secondsToEmpty").Number(derived.secondsToEmpty);
    w.EndObject();
}

} // namespace

namespace {

// One fit of a batch: where it came from and what it holds (a set-up file or fit text).
struct TFitSource
{
    std::string name;
    std::string text;
};

// Standard input holds one fit, or several fit texts one after another, each from its header.
std::vector<TFitSource> SplitStandardInput(const std::string& all)
{
    std::vector<TFitSource> fits;
    if (all.find("<shipTemplate") != std::string::npos) {
        fits.push_back({"-", all});
        return fits;
    }
    size_t at = 0;
    int n = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        end = end == std::string::npos ? all.size() : end + 1;
        std::string line = Trim(std::string_view(all).substr(at, end - at));
        if (line.starts_with("\xEF\xBB\xBF")) // files put one after another, each with its mark
            line.erase(0, 3);
        const bool header =
            line.size() > 2 && line.front() == '[' && line.back() == ']' && line.find(',') != std::string::npos;
        if (header || fits.empty())
            fits.push_back({"-#" + std::to_string(++n), {}});
        fits.back().text.append(all, at, end - at);
        at = end;
    }
    return fits;
}

// Whether a fit is fit text (it starts with its "[Ship, name]" header) rather than a set-up file.
bool IsFitText(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return first != std::string::npos && text[first] == '[';
}

// Reads fit text or a set-up file into `fit`: why it could not (empty when it could), and in
// `leftOut` what the text reader left out.
std::string ReadFitSource(TGameData& d, TFit& fit, const std::string& source, std::string& leftOut)
{
    if (IsFitText(source)) {
        const TFitText text = ReadFitText(source, d.ships, d.modules, d.gameRules.get());
        leftOut = text.Report();
        if (!text.ok)
            return text.error;
        if (!ApplySetup(fit, text.setup, d.ships, d.modules) || !fit.ActiveShip())
            return "unknown ship \"" + text.shipName + "\"";
        return {};
    }
    TSTProcessor reader;
    const TShipSetup& setup = *reader.setup;
    if (reader.ReadSetupText(source) != 0 || !ApplySetup(fit, setup, d.ships, d.modules) || !fit.ActiveShip())
        return "not a set-up file or fit text the program can read";
    return {};
}

// One line of a batch: the fit's report, or why it has none (and then `failed`).
std::string FitLine(TLoaded& l, const TFitSource& source, const TCharacter* character, bool& failed)
{
    TGameData& d = l.Data();
    TJsonWriter w;
    w.BeginObject();
    w.Key("source").String(source.name);
    TFit fit(&d.effects, d.gameRules.get());
    fit.SetCharacter(character);
    std::string leftOut;
    const std::string error = ReadFitSource(d, fit, source.text, leftOut);
    failed = !error.empty();
    if (failed) {
        w.Key("error").String(error);
    } else {
        WriteFitReport(w, fit, character);
        w.Key("leftOut").String(leftOut);
    }
    w.EndObject();
    return w.Text();
}

} // namespace

// Several fits (files, fit text, standard input) on --jobs threads, one JSON object a line in the
// order given. A fit that cannot be read says why on its line; the status is 1 when one could not.
int FitBatch(const TOptions& o, std::ostream& out, std::ostream& err)
{
    std::vector<TFitSource> sources;
    for (const std::string& name : o.positional) {
        if (name == "-") {
            std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
            for (TFitSource& f : SplitStandardInput(all))
                sources.push_back(std::move(f));
            continue;
        }
        std::optional<std::string> text = ReadFileBytes(name);
        if (!text) {
            err << name << ": file not found or unreadable\n";
            return 1;
        }
        sources.push_back({name, std::move(*text)});
    }
    auto l = LoadAll(o);
    const TCharacter* character = nullptr;
    if (!ChooseCharacter(*l, o, err, character))
        return 1;
    std::vector<std::string> lines(sources.size());
    std::vector<char> failed(sources.size(), 0);
    auto compute = [&](size_t i) {
        bool f = false;
        lines[i] = FitLine(*l, sources[i], character, f);
        failed[i] = f ? 1 : 0;
    };
    // The first fit on this thread: what the data builds on first use (name indexes, sorted
    // effect lists) is built before any thread shares it.
    if (!sources.empty())
        compute(0);
    const unsigned jobs = static_cast<unsigned>(std::clamp(o.jobs, 1, kMostJobs));
    std::atomic<size_t> next{1};
    auto work = [&] {
        for (size_t i = next++; i < sources.size(); i = next++)
            compute(i);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    for (const std::string& line : lines)
        out << line << "\n";
    return std::find(failed.begin(), failed.end(), 1) != failed.end() ? 1 : 0;
}
int CmdFit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(
        args, {kProgramFolder, "--all-skills", "--character", "--roster", "--text", "--jobs", "--explain"});
    if (o.positional.empty())
        throw TUsageError{"fit takes a set-up file (or fit text, or - for standard input)"};
    if (o.positional.size() > 1 || o.positional[0] == "-" || o.jobs > 0) {
        if (o.text || o.explain)
            throw TUsageError{"--text and --explain show one fit; a batch writes one JSON object a line"};
        return FitBatch(o, out, err);
    }
    auto l = LoadAll(o);
    TGameData& d = l->Data();
    const TCharacter* character = nullptr;
    if (!ChooseCharacter(*l, o, err, character))
        return 1;
    TFit fit(&d.effects, d.gameRules.get());
    fit.SetCharacter(character);
    // Fit text is read as Paste fit reads it; a set-up file as the window opens it.
    const std::string& name = o.positional[0];
    std::string leftOut;
    if (std::optional<std::string> bytes = ReadFileBytes(name); bytes && IsFitText(*bytes)) {
        if (const std::string error = ReadFitSource(d, fit, *bytes, leftOut); !error.empty()) {
            err << name << ": " << error << "\n";
            return 1;
        }
    } else if (!LoadSetupArgument(*l, fit, name, err)) {
        return 1;
    }
    const TShip& ship = fit.DisplayShip();
    const bool hasShip = fit.ActiveShip() != nullptr;
    if (o.explain) {
        // Each number a modifier changed, with the modifiers behind it in the order applied.
        out << ShowEffectLog(ship, character, character ? 2 : 1);
        return 0;
    }
    if (o.text) {
        const std::vector<TLabelRow> labels = LabelRows(ShowShip(ship, SystemClock::Instance()));
        const std::string logText = ShowEffectLog(ship, character, character ? 2 : 1);
        const std::vector<TShownSlot> shown = ShownSlots(fit);
        out << (hasShip ? ship.typeName : std::string("<select a ship! (drag one here)>"));
        out << "  (" << (character ? character->name : std::string("no character")) << ")\n";
        if (hasShip) {
            for (const TLabelRow& l : labels)
                out << "  " << l.id << ": " << l.text << (l.over ? "  (over)" : "") << "\n";
            const TDerived derived = ComputeDerived(fit);
            out << "  dps: " << Number(derived.dps, "0.0") << " (drones " << Number(derived.droneDps, "0.0")
                << "), volley: " << Number(derived.volley, "0.0") << "\n";
            out << "\nslots\n";
            for (const auto& [slot, v] : shown) {
                out << "  " << kSlotRowNames[slot->SlotType] << " " << slot->SlotNr << ": "
                    << (slot->Module ? slot->Module->typeName : std::string("(empty)"));
                if (slot->Charge)
                    out << " [" << slot->Charge->typeName << "]";
                if (slot->Module) {
                    out << (slot->Active ? "" : " (off)") << (slot->AutoRepeat ? " (repeat)" : "");
                    out << "  cpu " << Number(v.cpu) << ", power " << Number(v.power) << ", cap "
                        << Number(v.capacitorNeed) << ", range " << Number(v.maxRange) << ", cycle "
                        << Number(v.cycleTime, "0") << " ms";
                }
                out << "\n";
            }
            if (!fit.Drones().empty()) {
                out << "\ndrones\n";
                for (const TDroneStack& d : fit.Drones())
                    out << "  " << d.drone->typeName << " x" << d.count << " (" << d.launched << " launched)\n";
            }
            out << "\neffects\n" << logText;
        }
        return 0;
    }

    TJsonWriter w;
    w.BeginObject();
    WriteFitReport(w, fit, character);
    if (!leftOut.empty())
        w.Key("leftOut").String(leftOut);
    w.Key("messages");
    WriteStrings(w, l->messages.messages);
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

namespace {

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

} // namespace

int CmdCharacter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder, "--roster", "--sheet", "--training", "--name"});
    auto l = LoadAll(o);
    std::unique_ptr<TCharacter> own;
    TCharacter* c = nullptr;
    if (!o.sheet.empty()) {
        if (o.name.empty() || !o.positional.empty())
            throw TUsageError{"character --sheet takes --name NAME and no pilot name"};
        own = std::make_unique<TCharacter>(l->Data().skills);
        own->name = o.name;
        own->sheetFile = o.sheet.string();
        own->trainingFile = o.training.empty() ? (o.sheet.string() + ".no-training") : o.training.string();
        own->messages = &l->messages;
        try {
            own->LoadFiles();
        } catch (const std::exception& e) {
            l->messages.messages.push_back(Format(kAddCharacterError, o.name, e.what()));
        }
        c = own.get();
    } else {
        if (o.positional.size() != 1)
            throw TUsageError{"character takes one name"};
        LoadRoster(*l, o);
        c = FindPilot(*l, o.positional[0], err);
        if (!c)
            return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("name").String(c->name);
    w.Key("characterID").Int(c->characterID);
    w.Key("race").String(c->race);
    w.Key("bloodline").String(c->bloodline);
    w.Key("gender").String(c->gender);
    w.Key("corporationName").String(c->corporationName);
    w.Key("balance").Int(c->balance);
    w.Key("baseAttributes");
    WriteAttributes(w, c->baseAttributes);
    w.Key("implants");
    WriteAttributes(w, c->implants);
    w.Key("effectiveAttributes");
    WriteAttributes(w, c->EffectiveAttributes());
    w.Key("learningLevel").Int(c->LearningLevel());
    w.Key("skills").BeginArray();
    for (const auto& e : c->skills) {
        w.BeginObject();
        w.Key("name").String(e.object->BaseName());
        w.Key("skillPoints").Int(e.object->skillPoints);
        w.Key("level").Int(e.object->Level());
        w.EndObject();
    }
    w.EndArray();
    w.Key("trainingSkill");
    if (c->trainingSkill) {
        w.BeginObject();
        w.Key("name").String(c->trainingSkill->BaseName());
        w.Key("toLevel").Int(c->trainingSkill->toLevel);
        w.Key("trainingEnd").String(FormatDateTime("yyyy-mm-dd hh:nn:ss", c->trainingEnd));
        w.Key("trainingEndText").String(c->trainingEndText);
        w.Key("skillPoints").Int(c->trainingSkill->skillPoints);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("totalSkillPoints").Int(c->TotalSkillPoints());
    w.Key("valid").Bool(c->valid);
    w.Key("visible").Bool(c->visible);
    w.Key("lastUpdate").String(FormatCompactDateTime(c->lastUpdate));
    w.Key("messages");
    WriteStrings(w, l->messages.messages);
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdQueue(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder, "--character", "--roster"});
    if (o.positional.size() != 1 || o.character.empty())
        throw TUsageError{"queue takes one set-up file and --character NAME"};
    auto l = LoadAll(o);
    LoadRoster(*l, o);
    TCharacter* c = FindPilot(*l, o.character, err);
    if (!c)
        return 1;
    TFit fit(&l->Data().effects, l->Data().gameRules.get());
    fit.SetCharacter(c);
    if (!LoadSetupArgument(*l, fit, o.positional[0], err))
        return 1;
    TRequirementView view = BuildRequirementQueue(c, fit);
    TJsonWriter w;
    w.BeginObject();
    w.Key("character").String(c->name);
    w.Key("rows").BeginArray();
    for (const auto& r : view.rows) {
        w.BeginObject();
        w.Key("skill").String(r.skill);
        w.Key("from").Int(r.from);
        w.Key("to").Int(r.to);
        w.Key("duration").String(r.duration);
        w.Key("seconds").Number(r.seconds);
        w.Key("reason").String(r.reason);
        w.Key("style").String(r.style);
        w.EndObject();
    }
    w.EndArray();
    w.Key("total").String(view.total);
    w.Key("messages");
    WriteStrings(w, l->messages.messages);
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdSimulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder, "--all-skills", "--character", "--roster", "--seconds", "--log"});
    if (o.positional.size() != 1 || o.seconds < 0)
        throw TUsageError{"simulate takes one set-up file and --seconds S"};
    if (o.seconds > 7 * 86400)
        throw TUsageError{"--seconds: at most a week"};
    auto l = LoadAll(o);
    TGameData& d = l->Data();
    const TCharacter* character = nullptr;
    if (!ChooseCharacter(*l, o, err, character))
        return 1;
    TFit fit(&d.effects, d.gameRules.get());
    fit.SetCharacter(character);
    if (!LoadSetupArgument(*l, fit, o.positional[0], err))
        return 1;
    TSimulation sim(fit, &l->messages);
    // Simulated time only: nothing waits for the wall clock.
    if (sim.StartSimulation()) {
        sim.StartEveryCapacitorModule();
        sim.Advance(o.seconds * 1000);
    }
    if (!o.logFile.empty()) {
        std::string why;
        if (!WriteFileAtomic(o.logFile, sim.LogText(), &why)) {
            err << why << "\n";
            return 1;
        }
    }
    const TShip& ship = sim.Ship();
    const double curveTime = ship.CurveTime(fit.clock());
    TJsonWriter w;
    w.BeginObject();
    w.Key("ship");
    if (fit.ActiveShip())
        w.String(fit.ActiveShip()->typeName);
    else
        w.Null();
    w.Key("seconds").Number(o.seconds);
    w.Key("verdict").String(fit.ActiveShip() ? CapacitorVerdict(ship, sim.LastDrain()) : std::string());
    w.Key("drain").Number(sim.LastDrain());
    w.Key("recharge").Number(fit.ActiveShip() ? ship.RechargePerSecond(curveTime) : kUnset);
    w.Key("capacitor").Number(fit.ActiveShip() ? ship.CapAt(curveTime) : kUnset);
    w.Key("cycles").BeginArray();
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            if (!s.Module)
                continue;
            w.BeginObject();
            w.Key("slotType").Int(s.SlotType);
            w.Key("slotNr").Int(s.SlotNr);
            w.Key("module").String(s.Module->typeName);
            w.Key("cycles").Int(s.CycleCount);
            w.EndObject();
        }
    }
    w.EndArray();
    w.Key("refused").Int(sim.RefusedCount());
    w.Key("explanation").String(fit.ActiveShip() ? CapacitorExplanation(ship, sim.LastDrain()) : std::string());
    w.Key("messages");
    WriteStrings(w, l->messages.messages);
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdCapacitor(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    TOptions o = ParseOptions(args, {"--capacity", "--recharge", "--drain", "--plot"});
    if (!o.positional.empty() || IsUnset(o.capacity) || IsUnset(o.recharge) || IsUnset(o.drain))
        throw TUsageError{"capacitor needs --capacity, --recharge and --drain"};
    TShip ship(0.0);
    ship.capacitorCapacity = o.capacity;
    ship.rechargeRate = o.recharge;
    if (o.recharge > 1e9)
        throw TUsageError{"--recharge: at most 1,000,000,000 ms"};
    TJsonWriter w;
    w.BeginObject();
    auto stable = o.drain > 0 ? StableLevel(ship, o.drain) : std::nullopt;
    w.Key("stableLevel");
    if (stable)
        w.Number(*stable);
    else
        w.Null();
    w.Key("verdict").String(CapacitorVerdict(ship, o.drain));
    w.Key("explanation").String(CapacitorExplanation(ship, o.drain));
    if (o.plot) {
        TCapPlot p = PlotCapacitor(ship, o.drain);
        auto series = [&](const char* key, const std::vector<std::pair<double, double>>& points) {
            w.Key(key).BeginArray();
            for (const auto& [x, y] : points) {
                w.BeginArray();
                w.Number(x);
                w.Number(y);
                w.EndArray();
            }
            w.EndArray();
        };
        w.Key("plot").BeginObject();
        series("level", p.a);
        series("rechargeRate", p.b);
        series("drain", p.c);
        w.Key("leftMax").Number(p.leftMax);
        w.Key("rightMin").Number(p.rightMin);
        w.Key("rightMax").Number(p.rightMax);
        w.Key("bottomMax").Number(p.bottomMax);
        w.EndObject();
    }
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdTemplate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder});
    std::string key = OneName(o, "template");
    auto l = LoadAll(o);
    const TModule* t = l->Data().templates.Find(key);
    if (!t) {
        err << "no search template \"" << key << "\"\n";
        return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("template").String(t->typeName);
    w.Key("matchType").Int(t->matchType);
    w.Key("matchLogic").Int(t->matchLogic);
    w.Key("dataType").Int(t->dataType);
    w.Key("modules").BeginArray();
    for (const auto& e : l->Data().modules)
        if (MatchesTemplate(*e.object, *t))
            w.String(e.object->typeName);
    w.EndArray();
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

namespace {

// Writes a page (whole or not at all) and says where.
int WritePage(const std::vector<std::string>& lines, const std::filesystem::path& file, std::ostream& out,
              std::ostream& err)
{
    std::string why;
    if (!WriteFileAtomic(file, JoinPageLines(lines), &why)) {
        err << why << "\n";
        return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("file").String(file.string());
    w.Key("lines").Int(static_cast<int64_t>(lines.size()));
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

} // namespace

int CmdExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder, "--all-skills", "--character", "--roster", "--out"});
    if (o.positional.size() != 2 || (o.positional[0] != "html" && o.positional[0] != "testsheet") || o.outFile.empty())
        throw TUsageError{"export takes html or testsheet, one set-up file and --out FILE"};
    auto l = LoadAll(o);
    const TCharacter* character = nullptr;
    if (!ChooseCharacter(*l, o, err, character))
        return 1;
    TFit fit(&l->Data().effects, l->Data().gameRules.get());
    fit.SetCharacter(character);
    if (!LoadSetupArgument(*l, fit, o.positional[1], err))
        return 1;
    if (o.positional[0] == "html") {
        if (!fit.ActiveShip()) {
            err << kSelectShipFirst << "\n";
            return 1;
        }
        return WritePage(ShipHtmlLines(fit, character, SystemClock::Instance()), o.outFile, out, err);
    }
    if (!character) {
        err << kNoCharacterSelected << "\n";
        return 1;
    }
    return WritePage(TestSheetLines(fit, *character, SystemClock::Instance(), GetVersionString("FileVersion")),
                     o.outFile, out, err);
}

int CmdFx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder, "--out"});
    const std::string kind = o.positional.size() == 1 ? o.positional[0] : std::string();
    if ((kind != "verbose" && kind != "short" && kind != "shiptype") || o.outFile.empty())
        throw TUsageError{"fx takes verbose, short or shiptype and --out FILE"};
    auto l = LoadAll(o);
    const std::string dataDir = (l->session->Paths().DataDir() / "").string();
    return WritePage(kind == "shiptype" ? ShipTypeFxLines(l->Data().ships, dataDir)
                                        : FxListLines(l->Data().effects, kind == "short", dataDir),
                     o.outFile, out, err);
}

int CmdEftImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder, "--out"});
    if (o.positional.size() != 1)
        throw TUsageError{"eft-import takes one file"};
    const std::optional<std::string> text = ReadFileBytes(o.positional[0]);
    if (!text) {
        err << o.positional[0] << ": file not found\n";
        return 1;
    }
    auto l = LoadAll(o);
    const TGameData& d = l->Data();
    const TFitText fitText = ReadFitText(*text, d.ships, d.modules, d.gameRules.get());
    if (!fitText.ok) {
        err << o.positional[0] << ": " << fitText.error << "\n";
        return 1;
    }
    TFit fit(&d.effects, d.gameRules.get());
    ApplySetup(fit, fitText.setup, d.ships, d.modules);
    if (!o.outFile.empty()) {
        std::string why;
        if (!SaveSetupFile(fit, o.outFile, &why)) {
            err << why << "\n";
            return 1;
        }
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("ship").String(fitText.shipName);
    w.Key("fit").String(fitText.fitName);
    w.Key("slots").BeginArray();
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            if (!s.Module)
                continue;
            w.BeginObject();
            w.Key("slotType").Int(s.SlotType);
            w.Key("slotNr").Int(s.SlotNr);
            w.Key("module").String(s.Module->typeName);
            w.Key("charge");
            if (s.Charge)
                w.String(s.Charge->typeName);
            else
                w.Null();
            w.Key("active").Bool(s.Active);
            w.EndObject();
        }
    }
    w.EndArray();
    WriteDrones(w, fit);
    w.Key("unknown");
    WriteStrings(w, fitText.unknown.Lines());
    w.Key("skipped");
    WriteStrings(w, fitText.skipped.Lines());
    w.Key("noSlot");
    WriteStrings(w, fitText.noSlot.Lines());
    w.Key("noBayRoom");
    WriteStrings(w, fitText.noBayRoom.Lines());
    w.Key("wrongRigSize");
    WriteStrings(w, fitText.wrongRigSize.Lines());
    w.Key("badCharges");
    WriteStrings(w, fitText.badCharges.Lines());
    w.Key("renamed");
    WriteStrings(w, fitText.renamed.Lines());
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdEftExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args, {kProgramFolder, "--name"});
    if (o.positional.size() != 1)
        throw TUsageError{"eft-export takes one set-up file"};
    // The name goes into the header line: a line break would start a second one.
    if (HasControlCharacter(o.name))
        throw TUsageError{"--name must not hold a line break or another control character"};
    auto l = LoadAll(o);
    TFit fit(&l->Data().effects, l->Data().gameRules.get());
    if (!LoadSetupArgument(*l, fit, o.positional[0], err))
        return 1;
    if (!fit.ActiveShip()) {
        err << kSelectShipFirst << "\n";
        return 1;
    }
    const std::string name = o.name.empty() ? std::filesystem::path(o.positional[0]).stem().string() : o.name;
    if (HasControlCharacter(name)) {
        err << o.positional[0] << ": the file name, the fit's name, holds a control character; give one with --name\n";
        return 1;
    }
    out << WriteFitText(fit, name);
    return 0;
}

} // namespace kh

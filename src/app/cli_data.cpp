/*
 * Answers the command line's data queries with one JSON object on the output stream. Each command
 * parses its arguments, loads the game data afresh, finds its entry (CmdData takes no name and
 * sums up the lists instead), builds the text in a TJsonWriter and writes it out in one go at the
 * end. Bad arguments throw TUsageError before the load starts, while a name that is not found goes
 * to the error stream with return code 1 and nothing on the output. The entries found are pointers
 * into the loaded data, so a command has to hold its TLoaded until the text is built.
 */
#include "app/cli_data.h"

#include "common/json.h"
#include "common/numbers.h"
#include "engine/game_data.h"

#include <ostream>

namespace kh {

namespace {

// Collects what the load steps report.
class TCollectingReporter final : public TLoadReporter
{
public:
    std::vector<std::string> messages;
    void Critical(std::string_view text) override { messages.emplace_back(text); }
};

struct TOptions
{
    // Stays empty when the option is not given, which LoadAll takes as the sign to use the default
    // AppPaths.
    std::filesystem::path programFolder;
    std::vector<std::string> positional;
};

TOptions ParseOptions(const std::vector<std::string>& args)
{
    TOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--program-folder") {
            if (i + 1 >= args.size())
                throw TUsageError{"--program-folder needs a folder"};
            // The extra step of i passes over the folder, which would otherwise be read again as a
            // name. The folder is taken as it stands, even when it begins with "--", and a
            // repeated option replaces the earlier folder.
            o.programFolder = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            // rfind with start 0 can only match at the front, so the test is for a prefix: "--x"
            // ends here, while "-5" and "a--b" are kept as names.
            throw TUsageError{"unknown option " + args[i]};
        } else {
            o.positional.push_back(args[i]);
        }
    }
    return o;
}

// Keeps the data and the messages of its load together, for as long as a command uses pointers
// into the data.
struct TLoaded
{
    std::unique_ptr<TGameData> data = std::make_unique<TGameData>();
    TCollectingReporter reporter;
};

std::unique_ptr<TLoaded> LoadAll(const TOptions& o)
{
    auto l = std::make_unique<TLoaded>();
    AppPaths paths = o.programFolder.empty() ? AppPaths() : AppPaths(o.programFolder);
    // The steps fill the data in place and report into l->reporter. Only CmdData prints these
    // messages; the other commands drop them with the TLoaded.
    RunDataLoadSteps(*l->data, paths, l->reporter, SystemClock::Instance());
    return l;
}

void WriteStrings(TJsonWriter& w, const std::vector<std::string>& list)
{
    w.BeginArray();
    for (const auto& s : list)
        w.String(s);
    w.EndArray();
}

// Writes the array only, so the caller must have written its key just before. An empty list gives
// [].
void WriteRequirements(TJsonWriter& w, const TRequiredSkills& list)
{
    w.BeginArray();
    for (const auto& r : list) {
        w.BeginObject();
        w.Key("name").String(r.Name());
        w.Key("level").String(r.Level());
        w.Key("skill");
        // A requirement whose skill pointer is null still gets its name and level, with null for
        // the skill, so the entry is not lost from the list.
        if (r.skill)
            w.String(r.skill->name);
        else
            w.Null();
        w.EndObject();
    }
    w.EndArray();
}

// Besides the stored fields it writes three worked out at this moment: attributeName,
// EffectiveValue and BonusText.
void WriteEffect(TJsonWriter& w, const TEffect& e)
{
    w.BeginObject();
    w.Key("Value").Number(e.Value);
    w.Key("SkillName").String(e.SkillName);
    w.Key("IsAbsolute").Bool(e.IsAbsolute);
    w.Key("AffectedModules").BeginArray();
    for (const TModule* m : e.AffectedModules)
        w.String(m->typeName);
    w.EndArray();
    w.Key("BaseValue").Number(e.BaseValue);
    w.Key("Attribute").Int(e.Attribute);
    w.Key("attributeName").String(AttributeDisplayName(e.Attribute));
    w.Key("Scope").Int(e.Scope);
    w.Key("TypeName").String(e.TypeName);
    w.Key("AffectedText").String(e.AffectedText);
    w.Key("SizeClass").Int(e.SizeClass);
    w.Key("WeaponClass").Int(e.WeaponClass);
    w.Key("NoSkill").Bool(e.NoSkill);
    w.Key("EffectiveValue").Number(e.EffectiveValue());
    w.Key("BonusText").String(BonusText(e));
    w.EndObject();
}

bool IsNumber(const std::string& s)
{
    // The smallest 32-bit int serves as the "not a number" answer. It is written as a subtraction
    // because 2147483648 does not fit an int before the minus is applied. So "587" counts as a
    // number and "abc" does not, and neither does "-2147483648" itself.
    constexpr int kNo = -2147483647 - 1;
    return StrToIntDef(s, kNo) != kNo;
}

std::string OneName(const TOptions& o, const char* what)
{
    // No name and two names are refused alike, so a name with spaces has to arrive as one
    // argument.
    if (o.positional.size() != 1)
        throw TUsageError{std::string(what) + " takes one name"};
    return o.positional[0];
}

} // namespace

int CmdData(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    TOptions o = ParseOptions(args);
    if (!o.positional.empty())
        throw TUsageError{"data takes no names"};
    auto l = LoadAll(o);
    const TGameData& d = *l->data;
    TJsonWriter w;
    w.BeginObject();
    w.Key("ships").Int(static_cast<int64_t>(d.ships.Count()));
    w.Key("modules").Int(static_cast<int64_t>(d.modules.Count()));
    w.Key("templates").Int(static_cast<int64_t>(d.templates.Count()));
    w.Key("skills").Int(static_cast<int64_t>(d.skills.Count()));
    // The versions need an object of their own, since "modules", "skills" and "templates" are
    // already keys of the outer one, there holding counts.
    w.Key("versions").BeginObject();
    w.Key("master").Int(d.master.version);
    w.Key("modules").Int(d.modules.version);
    w.Key("skills").Int(d.skills.version);
    w.Key("shipsVersion").Int(d.ships.shipsVersion);
    w.Key("shipEffectsVersion").Int(d.ships.shipEffectsVersion);
    w.Key("templates").Int(d.templates.version);
    w.EndObject();
    w.Key("generated").String(FormatCompactDateTime(d.modules.generated));
    w.Key("excludedShips");
    WriteStrings(w, d.excludedShips);
    w.Key("missedAttributes").BeginObject();
    w.Key("modules");
    WriteStrings(w, d.modules.missedAttributes);
    w.Key("ships");
    WriteStrings(w, d.ships.missedAttributes);
    w.EndObject();
    w.Key("messages");
    WriteStrings(w, l->reporter.messages);
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdShip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args);
    std::string key = OneName(o, "ship");
    auto l = LoadAll(o);
    TShip* s = l->data->ships.FindByName(key);
    // The name is tried first, so a ship whose name is all digits wins over the type ID with the
    // same digits. The ID is looked up only when no name matched.
    if (!s && IsNumber(key))
        s = l->data->ships.FindByTypeID(StrToIntDef(key, 0));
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
    // The table pairs a key with a pointer to a member, so an attribute added to it appears here
    // without further change. The keys go straight into the outer object and must differ from the
    // others written there.
    for (const auto& a : TShip::DoubleAttributes())
        w.Key(a.name).Number(s->*a.member);
    w.Key("basePrice");
    // The two lowest int values, -2147483648 and -2147483647, both count as "no price" and become
    // null; a price of 0 is written as 0.
    if (s->basePrice <= -2147483647)
        w.Null();
    else
        w.Int(s->basePrice);
    w.Key("resistances").BeginObject();
    for (int k = 0; k < kResistanceKindCount; ++k) {
        auto kind = static_cast<TResistanceKind>(k);
        w.Key(ResonanceName(kind));
        // The base value only decides between null and a number. The number written is
        // ResonanceNow, which is asked for just when the base is set.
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
    TOptions o = ParseOptions(args);
    std::string key = OneName(o, "module");
    auto l = LoadAll(o);
    const TModuleList& list = l->data->modules;
    TModule* m = list.Find(key);
    // As with ships, the type ID is a second try after the name, for text that reads as a number.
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
    // Bit b stands for the name at index b, so bits 0 and 2 give the first and third names, in
    // that order. The name table must keep the order of the bits.
    for (int b = 0; b < kChargeGroupCount; ++b)
        if (m->chargeGroups.test(static_cast<size_t>(b)))
            w.String(kChargeGroupNames[static_cast<size_t>(b)]);
    w.EndArray();
    w.Key("launcherGroup").Int(m->launcherGroup);
    w.Key("launcherGroupName").String(LauncherGroupName(m->launcherGroup));
    w.Key("chargeSize").Int(m->chargeSize);
    w.Key("WeaponClass").Int(m->WeaponClass);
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
    w.Key("ResistanceLayer").Int(m->ResistanceLayer());
    w.Key("description").String(list.DescriptionOf(*m));
    w.Key("groupNamePath").String(list.GroupNamePath(m->groupID));
    w.Key("groupIdPath").String(list.GroupIdPath(m->groupID));
    // An excluded module is still found and shown; the exclusion is only told by this flag.
    w.Key("excluded").Bool(l->data->master.IsModuleExcluded(*m));
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdSkill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args);
    std::string key = OneName(o, "skill");
    auto l = LoadAll(o);
    // Skills are found through FindSkill alone; there is no second try by type ID as for ships and
    // modules.
    const TBaseSkill* s = l->data->skills.FindSkill(key);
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
        // The cut is at the first '=', so "a=b=c" gives the name "a" and the value "b=c". Without
        // a '=' the position is npos: substr then takes the whole text as the name, and the value
        // must be set to empty by hand, as eq + 1 would wrap to 0.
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

int CmdTemplate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    TOptions o = ParseOptions(args);
    std::string key = OneName(o, "template");
    auto l = LoadAll(o);
    const TModule* t = l->data->templates.Find(key);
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
    // Each loaded module is tested against the template in the list's own order. A template that
    // matches nothing gives an empty array and still returns 0.
    for (const auto& e : l->data->modules)
        if (MatchesTemplate(*e.object, *t))
            w.String(e.object->typeName);
    w.EndArray();
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

} // namespace kh

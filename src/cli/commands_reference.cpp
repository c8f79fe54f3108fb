/*
 * Answers questions about the game data itself: its state and versions, single ships, modules and
 * skills, the modules a search template matches, and pages listing effects. Commands check their
 * words first and throw TUsageError, then load through LoadForCommand and write JSON to out, or a
 * page to a file. Looking up an unknown name prints to err and gives status 1. Updating or
 * switching the game data takes a separate path that works on the folders alone, without loading
 * the data.
 */
#include "cli/command_data.h"
#include "cli/commands.h"
#include "cli/json_out.h"
#include "dogma/mechanics/mechanic.h"
#include "session/game_data_update.h"

#include "common/datetime.h"
#include "common/json.h"
#include "common/numbers.h"
#include "formats/exports.h"
#include "session/session.h"

#include <ostream>

namespace kh {

namespace {

std::string OneName(const TOptions& o, const char* what)
{
    // Callers use this before loading, so a wrong number of words is refused without reading any
    // data.
    if (o.positional.size() != 1)
        throw TUsageError{std::string(what) + " takes one name"};
    return o.positional[0];
}

// Empty when the key is not a whole number, which lets callers try a name first and an ID second.
std::optional<int> TypeIdOf(const std::string& key)
{
    return StrToIntOpt(key);
}

} // namespace

namespace {

// `data update SOURCE` and `data use NAME|bundled`.
int CmdDataUpdate(const TOptions& o, std::ostream& out, std::ostream& err)
{
    // An empty program folder means the default paths. Reading positional[1] below relies on
    // CmdData having checked that there are exactly two words.
    const AppPaths paths = o.programFolder.empty() ? AppPaths() : AppPaths(o.programFolder);
    if (o.positional[0] == "use") {
        std::string why;
        if (!UseGameData(paths, o.positional[1], &why)) {
            err << why << "\n";
            return 1;
        }
        // The choice applies from the next start.
        out << "in use from the next start: " << o.positional[1] << "\n";
        return 0;
    }
    // Progress steps go to err and the final report to out, so redirected output holds the report
    // alone.
    const TGameDataUpdate u =
        UpdateGameData(paths, o.positional[1], o.name, [&](const std::string& step) { err << step << "...\n"; });
    if (!u.ok) {
        err << o.positional[1] << ": " << u.why << "\n";
        return 1;
    }
    for (const std::string& line : u.report)
        out << line << "\n";
    return 0;
}

} // namespace

// With words, this changes which game data is used; without, it reports on the data loaded. The
// report's exit status reflects the data's faults: 0 with none, 1 with any.
int CmdData(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (!o.positional.empty()) {
        if (o.positional.size() != 2 || (o.positional[0] != "update" && o.positional[0] != "use"))
            throw TUsageError{"data takes update SOURCE or use NAME|bundled"};
        return CmdDataUpdate(o, out, err);
    }
    if (!o.name.empty())
        throw TUsageError{"--name names an update: data update SOURCE --name NAME"};
    // The data's state is this command's report: missing or damaged files are listed (and make the
    // status 1), not refused.
    auto l = LoadForCommand(o, {.despiteFaults = true}, err);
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
    // The key is already written, so each branch must supply a value: an object when there are
    // rules, null when there are none.
    if (d.gameRules) {
        w.BeginObject();
        w.Key("version").String(d.gameRules->dataVersion);
        w.Key("attributes").Int(static_cast<int64_t>(d.gameRules->attributes.size()));
        w.Key("effects").Int(static_cast<int64_t>(d.gameRules->effects.size()));
        w.Key("types").Int(static_cast<int64_t>(d.gameRules->types.size()));
        // The mechanics the program states in place of the table, and what it noticed of them.
        w.Key("mechanics").BeginArray();
        // This list comes from the program, not from the data folder, but is written only when
        // rules are loaded.
        for (const TMechanic* m : Mechanics())
            w.String(m->name);
        w.EndArray();
        w.Key("notes");
        WriteStrings(w, d.gameRules->notes);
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
    w.Key("faults");
    WriteStrings(w, d.faults);
    // Which game data is in use: the bundled, or an update the player made; and those kept.
    const AppPaths& paths = l->session->Paths();
    w.Key("gameData").BeginObject();
    // An empty name from GameDataInUse means the bundled data, the same word that "data use"
    // takes.
    w.Key("inUse").String(paths.GameDataInUse().empty() ? std::string("bundled") : paths.GameDataInUse());
    w.Key("folder").String(paths.DataDir().string());
    w.Key("updates");
    WriteStrings(w, GameDataUpdates(paths));
    w.EndObject();
    // The result is dropped on purpose of the line below: the status must come from the faults,
    // even when printing succeeds.
    PrintWithMessages(w, *l, out);
    return d.faults.empty() ? 0 : 1;
}

int CmdShip(const TOptions& o, std::ostream& out, std::ostream& err)
{
    const std::string key = OneName(o, "ship");
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    // The name is tried first and the type ID only if that finds nothing. For "587", a ship with
    // that very name would win over the ship whose ID is 587.
    const TShip* s = l->Data().ships.FindByName(key);
    if (!s && TypeIdOf(key))
        s = l->Data().ships.FindByTypeID(*TypeIdOf(key));
    if (!s) {
        err << "no ship type \"" << key << "\"\n";
        return 1;
    }
    TJsonWriter w;
    WriteShipType(w, *s);
    out << w.Text() << "\n";
    return 0;
}

int CmdModule(const TOptions& o, std::ostream& out, std::ostream& err)
{
    const std::string key = OneName(o, "module");
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    const TModuleList& list = l->Data().modules;
    TModule* m = list.Find(key);
    // Same order as for ships: an exact find by key, then the key as a type ID.
    if (!m && TypeIdOf(key))
        m = list.FindByTypeID(*TypeIdOf(key));
    if (!m) {
        err << "no module type \"" << key << "\"\n";
        return 1;
    }
    TJsonWriter w;
    // Whether a module is excluded is decided by the master data, not by the module list, so the
    // answer is looked up here and passed in.
    WriteModuleType(w, *m, list, l->Data().master.IsModuleExcluded(*m));
    out << w.Text() << "\n";
    return 0;
}

int CmdSkill(const TOptions& o, std::ostream& out, std::ostream& err)
{
    const std::string key = OneName(o, "skill");
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    // Skills are looked up by the key alone; unlike ships and modules, there is no second try by
    // type ID.
    const TBaseSkill* s = l->Data().skills.FindSkill(key);
    if (!s) {
        err << "no skill type \"" << key << "\"\n";
        return 1;
    }
    TJsonWriter w;
    WriteSkillType(w, *s);
    out << w.Text() << "\n";
    return 0;
}

int CmdTemplate(const TOptions& o, std::ostream& out, std::ostream& err)
{
    const std::string key = OneName(o, "template");
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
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
    // Every module is tested against the template, in the list's own order. A template that
    // matches none gives an empty array and still status 0.
    for (const auto& e : l->Data().modules)
        if (MatchesTemplate(*e.object, *t))
            w.String(e.object->typeName);
    w.EndArray();
    // The outer object is closed here because w.Text() is printed as it stands, without
    // PrintWithMessages.
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

int CmdFx(const TOptions& o, std::ostream& out, std::ostream& err)
{
    // Anything but exactly one word becomes an empty kind, which the next check refuses along with
    // unknown words.
    const std::string kind = o.positional.size() == 1 ? o.positional[0] : std::string();
    if ((kind != "verbose" && kind != "short" && kind != "shiptype") || o.outFile.empty())
        throw TUsageError{"fx takes verbose, short or shiptype and --out FILE"};
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    // Joining an empty path adds a trailing separator, so "data" becomes "data/" and file names
    // can be appended to the string directly.
    const std::string dataDir = (l->session->Paths().DataDir() / "").string();
    // verbose and short share one list and differ only in the flag passed; shiptype has its own
    // source. WritePage's result is the exit status.
    return WritePage(kind == "shiptype" ? ShipTypeFxLines(l->Data().ships, dataDir)
                                        : FxListLines(l->Data().effects, kind == "short", dataDir),
                     o.outFile, out, err);
}

} // namespace kh

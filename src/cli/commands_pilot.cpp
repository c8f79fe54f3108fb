/*
 * Runs the commands about pilots: importing, listing, showing and exporting characters, and the
 * queue of skills that set-ups ask of a pilot. CmdCharacter works out the verb from the count and
 * text of its words, refuses bad combinations with TUsageError before loading anything, then
 * passes import and list to helpers and handles the rest itself. CmdQueue gathers one or more fits
 * for the same pilot and hands them together to BuildRequirementQueue. Results go to out as JSON
 * or plain text, while failures go to err with status 1.
 */
#include "cli/command_data.h"
#include "cli/commands.h"
#include "cli/json_out.h"

#include "characters/character.h"
#include "characters/own_characters.h"
#include "characters/skill_import.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/json.h"
#include "common/messages.h"
#include "fit/fit.h"
#include "fit/requirements.h"
#include "session/session.h"

#include <ostream>

namespace kh {

namespace {

// `character import FILE --name NAME`: the skills of a skill list, the game's JSON or a character
// sheet into one of the player's own characters (made when there is none of that name).
int ImportCharacter(TCommandData& l, const TOptions& o, std::ostream& out, std::ostream& err)
{
    const std::string file = o.positional[1];
    std::string why;
    // The read is capped at kMostSkillSourceBytes, and why receives the reason when no text comes
    // back.
    const std::optional<std::string> text = ReadFileBytes(file, why, kMostSkillSourceBytes);
    if (!text) {
        err << file << ": " << why << "\n";
        return 1;
    }
    // The skills are parsed before any character is looked up or made, so an unreadable skill list
    // leaves no empty new character behind.
    const TSkillImport read = ReadSkills(*text, l.Data().skills);
    if (!read.Ok()) {
        err << file << ": " << read.error << "\n";
        return 1;
    }
    TOwnCharacters& own = l.session->OwnCharacters();
    TCharacter* c = own.Find(o.name);
    // Taken before Create fills c, since afterwards a new character can't be told from one that
    // was found.
    const bool made = !c;
    if (made && !(c = own.Create(o.name, 0, nullptr, &why))) {
        err << o.name << ": " << why << "\n";
        return 1;
    }
    SetSkillLevels(*c, read.skills);
    if (!own.Save(*c, &why)) {
        err << why << "\n";
        return 1;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("character").String(c->name);
    w.Key("made").Bool(made);
    // Counts the skills read from the file. Names that were not recognised are listed apart under
    // "unknown".
    w.Key("skills").Int(static_cast<int64_t>(read.skills.size()));
    w.Key("skillPoints").Int(c->TotalSkillPoints());
    w.Key("unknown").BeginArray();
    for (const std::string& u : read.unknown)
        w.String(u);
    w.EndArray();
    return PrintWithMessages(w, l, out);
}

// `character list`: the player's own characters and the roster's pilots.
int ListCharacters(TCommandData& l, const TOptions& o, std::ostream& out)
{
    TJsonWriter w;
    w.BeginObject();
    w.Key("characters").BeginArray();
    // Both loops write through this one helper, so own characters and roster pilots have the same
    // fields and differ only in "from".
    auto entry = [&](const TCharacter& c, const char* from) {
        w.BeginObject();
        w.Key("name").String(c.name);
        w.Key("from").String(from);
        w.Key("skillPoints").Int(c.TotalSkillPoints());
        w.EndObject();
    };
    for (const auto& c : l.session->OwnCharacters().All())
        entry(*c, "own");
    // The roster must be opened before CharacterList is read for its pilots.
    OpenRosterForCommand(l, o);
    // Only roster entries are taken, as the player's own were written by the loop above. An entry
    // without a loaded character is passed over.
    for (const TCharacterChoice& c : l.session->CharacterList())
        if (c.fromRoster && c.character)
            entry(*c.character, "roster");
    w.EndArray();
    return PrintWithMessages(w, l, out);
}

} // namespace

int CmdCharacter(const TOptions& o, std::ostream& out, std::ostream& err)
{
    const std::string verb = o.positional.empty() ? std::string() : o.positional[0];
    // A verb counts only with its exact number of words. "show" alone is therefore read as a
    // pilot's name, while "list" alone always lists, so a pilot named list is reached with "show
    // list".
    const bool import = verb == "import" && o.positional.size() == 2;
    const bool list = verb == "list" && o.positional.size() == 1;
    const bool show = verb == "show" && o.positional.size() == 2;
    const bool exportText = verb == "export" && o.positional.size() == 2;
    if (import && o.name.empty())
        throw TUsageError{"character import takes a file and --name NAME"};
    // --sheet stands in for the pilot's name, so it can't be joined with list, show or export,
    // which all need words of their own.
    if (!import && !o.sheet.empty() && (o.name.empty() || !o.positional.empty()))
        throw TUsageError{"character --sheet takes --name NAME and no pilot name"};
    // What passes here without a verb is either --sheet or a single word taken as a name. Two
    // words that form no verb, such as "look Ann", stop here.
    if (!import && !list && !show && !exportText && o.sheet.empty() && o.positional.size() != 1)
        throw TUsageError{"character takes one name, or import FILE, list, show NAME or export NAME"};
    if (!exportText && !o.outFile.empty())
        throw TUsageError{"only character export takes --out"};
    // The name is checked ahead of the load, so a bad one is reported as a usage error and no data
    // is read for it.
    if (import) {
        if (const std::string problem = CharacterNameProblem(o.name); !problem.empty())
            throw TUsageError{"--name: " + problem};
    }
    auto l = LoadForCommand(o, {}, err);
    if (!l)
        return 1;
    if (import)
        return ImportCharacter(*l, o, out, err);
    if (list)
        return ListCharacters(*l, o, out);
    // Owns the character built from --sheet, while c points at whichever character is used. It is
    // declared after l and so destroyed first, which matters because it keeps a pointer to l's
    // messages.
    std::unique_ptr<TCharacter> own;
    const TCharacter* c = nullptr;
    if (!o.sheet.empty()) {
        // A pilot of the files given, as the window adds one.
        own = std::make_unique<TCharacter>(l->Data().skills);
        own->name = o.name;
        own->sheetFile = o.sheet.string();
        // Without --training the path is made from the sheet's: pilot.xml gives
        // pilot.xml.no-training, not an empty path.
        own->trainingFile = o.training.empty() ? (o.sheet.string() + ".no-training") : o.training.string();
        own->stampFiles = false; // the files given are read, never written
        own->messages = &l->messages;
        // A sheet that fails to load doesn't end the command. The reason joins the messages and
        // the character is written with what it holds.
        try {
            own->LoadFiles();
        } catch (const std::exception& e) {
            l->messages.messages.push_back(Format(kAddCharacterError, o.name, e.what()));
        }
        c = own.get();
    } else {
        // The last word is the name in each form left: the second after show or export, the only
        // one otherwise.
        c = LoadPilot(*l, o, o.positional.back(), err);
        if (!c)
            return 1;
    }
    if (exportText) {
        // The skill list text, as the game and skill planners take it.
        const std::string text = WriteSkillText(*c);
        if (o.outFile.empty()) {
            out << text;
            return 0;
        }
        std::string why;
        if (!WriteFileAtomic(o.outFile, text, &why)) {
            err << why << "\n";
            return 1;
        }
        return 0;
    }
    TJsonWriter w;
    w.BeginObject();
    WriteCharacterFields(w, *c);
    w.Key("implantItems").BeginArray();
    for (const TModule* m : c->implantItems)
        w.String(m->typeName);
    w.EndArray();
    return PrintWithMessages(w, *l, out);
}

// LoadForCommand supplies the pilot and the first set-up. The others are loaded here into the same
// session, and one that is missing or has no ship ends the command before anything is printed.
int CmdQueue(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.empty() || o.character.empty())
        throw TUsageError{"queue takes set-up files and --character NAME"};
    auto l = LoadForCommand(o, {.pilot = true, .setupArg = 0}, err);
    if (!l)
        return 1;
    // Further set-ups: what they need together, each skill once at the highest level asked.
    std::vector<std::unique_ptr<TFit>> more;
    // Plain pointers for the queue builder, in the order given. l owns the first fit and more owns
    // the rest, so both must outlive the call that uses fits.
    std::vector<const TFit*> fits{l->fit.get()};
    // Starts at 1 because the first file is already in l->fit.
    for (size_t i = 1; i < o.positional.size(); ++i) {
        auto fit = std::make_unique<TFit>(&l->Data().effects, l->Data().gameRules.get());
        fit->SetCharacter(l->pilot);
        const std::filesystem::path file = o.positional[i];
        // Only a missing file is caught by its result code. Other outcomes go on to the ship check
        // below, which refuses a file that left the fit without an active ship.
        if (const TLoadSetupResult r = l->session->LoadSetup(*fit, file); r.code == kResultFileMissing) {
            err << file.string() << ": " << r.why << "\n";
            return 1;
        }
        if (!fit->ActiveShip()) {
            err << file.string() << ": " << kNotASetup << "\n";
            return 1;
        }
        // The pointer is taken before the move, which leaves fit null. Moving the unique_ptr
        // doesn't move the TFit, so the stored pointer stays good even when more grows.
        fits.push_back(fit.get());
        more.push_back(std::move(fit));
    }
    const TRequirementView view = BuildRequirementQueue(l->pilot, fits);
    // The plan is plain text only, so the load's messages are not printed with it.
    if (o.plan) {
        out << SkillPlanText(view);
        return 0;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("character").String(l->pilot->name);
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
    return PrintWithMessages(w, *l, out);
}

} // namespace kh

/*
 * Prepares what a command needs before it can work: the session with the game data, then the
 * character, then the fit from a set-up file. LoadForCommand takes these steps in that order,
 * since the fit is built on the data and given the character before its file is read; when a step
 * fails it returns null with the reason already on the error stream. The two functions at the end
 * print a command's result as one line of JSON.
 */
#include "cli/command_data.h"

#include "characters/character.h"
#include "common/file_io.h"
#include "common/json.h"
#include "common/registry.h"
#include "fit/fit.h"
#include "formats/exports.h"
#include "session/session.h"

#include <ostream>

namespace kh {

// Defined here, where TSession and TFit are complete types: the header merely forward declares
// them, and a unique_ptr needs the full type to destroy its object.
TCommandData::TCommandData() = default;
TCommandData::~TCommandData() = default;

TGameData& TCommandData::Data()
{
    return session->Data();
}

void OpenRosterForCommand(TCommandData& d, const TOptions& o)
{
    std::string folder;
    if (!o.roster.empty()) {
        folder = o.roster.string();
        // The folder is handed on ending in a separator: "pilots" becomes "pilots/", while
        // "pilots/" stays. back() may be called because the name is not empty here.
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
    } else {
        auto registry = CreateSystemRegistry();
        folder = FindRosterkeepFolder(*registry, d.session->Paths());
    }
    d.session->OpenRoster(folder);
    d.session->LoadRoster();
}

TCharacter* LoadPilot(TCommandData& d, const TOptions& o, const std::string& name, std::ostream& err)
{
    // One of the player's own characters (unless a roster is named), else a pilot of the roster.
    if (o.roster.empty())
        if (TCharacter* own = d.session->OwnCharacters().Find(name))
            return own;
    OpenRosterForCommand(d, o);
    TCharacter* c = d.session->FindPilot(name);
    if (!c)
        err << "no character \"" << name << "\" of your own or in the roster\n";
    return c;
}

std::unique_ptr<TCommandData> LoadForCommand(const TOptions& o, const TLoadWhat& what, std::ostream& err)
{
    auto d = std::make_unique<TCommandData>();
    d->session =
        std::make_unique<TSession>(o.programFolder.empty() ? AppPaths() : AppPaths(o.programFolder), d->messages);
    d->session->LoadData();
    // Numbers computed on data that is not what the folder should hold (or by the other rule set,
    // the game's table being damaged) would look right and be wrong.
    if (!what.despiteFaults && !d->Data().faults.empty()) {
        for (const std::string& fault : d->Data().faults)
            err << fault << "\n";
        return nullptr;
    }

    // --character wins over --all-skills when both are given. With neither, and no pilot required,
    // the character stays null, which is no error.
    if (what.pilot || (what.character && !o.character.empty())) {
        d->pilot = LoadPilot(*d, o, o.character, err);
        if (!d->pilot)
            return nullptr;
        d->character = d->pilot;
    } else if (what.character && o.allSkills >= 0) {
        d->character = d->session->AllSkillsCharacter(o.allSkills);
    }

    if (what.setupArg >= 0) {
        TGameData& data = d->Data();
        // The fit takes addresses inside the session's data. TCommandData declares the fit after
        // the session, so it is destroyed first; that order must stay.
        d->fit = std::make_unique<TFit>(&data.effects, data.gameRules.get());
        d->fit->SetCharacter(d->character);
        const std::filesystem::path file = o.positional.at(static_cast<size_t>(what.setupArg));
        // Other result codes are let through; the test for a ship below decides whether the file
        // was usable.
        if (const TLoadSetupResult r = d->session->LoadSetup(*d->fit, file); r.code == kResultFileMissing) {
            err << file.string() << ": " << r.why << "\n";
            return nullptr;
        }
        // An empty file, or one that names no ship the data knows, is no set-up to work on.
        if (!d->fit->ActiveShip()) {
            err << file.string() << ": " << kNotASetup << "\n";
            return nullptr;
        }
    }
    return d;
}

} // namespace kh

namespace kh {

int PrintWithMessages(TJsonWriter& w, const TCommandData& d, std::ostream& out)
{
    // The caller leaves its top-level object open and the inner ones closed.
    w.Key("messages").BeginArray();
    for (const std::string& m : d.messages.messages)
        w.String(m);
    w.EndArray();
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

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

} // namespace kh

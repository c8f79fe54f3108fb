/*
 * Turns a static data export, given as a folder or a zip archive, into a data folder the program
 * can load, and keeps a list of such folders to choose from. UpdateGameData runs Python converters
 * in a work folder, loads the result with the program's own loader and computes the starter
 * set-ups on it. Only when that succeeds is the work folder renamed to its final name and
 * UseGameData called to record the choice in the in-use file. A failure before the rename leaves
 * the kept data and the choice as they were.
 */
#include "session/game_data_update.h"

#include "characters/character.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/messages.h"
#include "common/numbers.h"
#include "common/process.h"
#include "common/text.h"
#include "data/zlib_pak.h"
#include "formats/setup_file.h"
#include "rules/derived.h"
#include "session/game_data.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <system_error>

namespace kh {

namespace fs = std::filesystem;

namespace {

// What the converters read of an export.
const std::vector<std::string> kExportFiles = {"groups.yaml", "dogmaAttributes.yaml", "dogmaEffects.yaml",
                                               "types.yaml",  "typeDogma.yaml",       "marketGroups.yaml"};
// The data files written by hand, kept from the bundled data.
const std::vector<std::string> kHandWritten = {"master.xml", "moduleTemplates.xml", "skillEffects.xml"};

// Takes the export's files out of a zip archive, each by its name alone (whatever folders the
// archive holds them in: nothing is written outside `into`), none larger than an export holds (a
// member is read no further than the size it declares).
constexpr const char* kUnzip = R"(import os, shutil, sys, zipfile
archive, into, want = sys.argv[1], sys.argv[2], set(sys.argv[3:])
found = set()
with zipfile.ZipFile(archive) as z:
    for info in z.infolist():
        name = info.filename.replace('\\', '/').rsplit('/', 1)[-1]
        if name in want and name not in found and not info.is_dir():
            if info.file_size > 1 << 31:
                sys.exit(name + ' is larger than any export holds (2 GiB)')
            with z.open(info) as src, open(os.path.join(into, name), 'wb') as dst:
                shutil.copyfileobj(src, dst)
            found.add(name)
missing = sorted(want - found)
if missing:
    sys.exit('the archive holds no ' + ', '.join(missing))
)";

// The folder of an export holding its files: the one given, or one under it (the archive's
// "fsd", a package's "sde/fsd").
std::optional<fs::path> ExportFolder(const fs::path& top)
{
    std::error_code ec;
    // types.yaml stands for the whole export here; UpdateGameData checks for the other files
    // afterwards.
    if (fs::is_regular_file(top / "types.yaml", ec))
        return top;
    for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        // Depth 0 is an entry directly in the top folder, so "sde/fsd/types.yaml" is found at
        // depth 2. Entries deeper than 3 are passed over and not descended into, which bounds the
        // search when a large folder is given.
        if (it.depth() > 3) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().filename() == "types.yaml" && it->is_regular_file(ec))
            return it->path().parent_path();
    }
    return std::nullopt;
}

// The export's version: a package's ("version" of the package.json above it), else its name.
std::string VersionOf(const fs::path& source, const fs::path& folder)
{
    // Climbs from the folder with the files towards the root, and ends once the source itself has
    // been looked at.
    for (fs::path at = folder; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
        std::string why;
        if (const auto json = ReadFileBytes(at / "package.json", why, 1 << 20)) {
            static const std::regex version(R"re("version"\s*:\s*"([^"]+)")re");
            std::smatch m;
            if (std::regex_search(*json, m, version))
                return m[1].str();
        }
        if (at == source)
            break;
    }
    // Else the archive's or folder's name, unless it is the generic one the export comes under:
    // then the day it was made.
    std::string name = source.filename().string();
    // Only a .zip ending is dropped; a folder name with dots, such as "build-1.2", keeps its tail.
    if (fs::path(name).extension() == ".zip")
        name = fs::path(name).stem().string();
    // Replaces what a data name may not hold: "my export" becomes "my-export". The cast is needed
    // because isalnum is undefined for negative char values, which bytes beyond ASCII can be.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_' && c != '+')
            c = '-';
    // Compared in lower case, so "SDE.zip" counts as generic too and gives "sde-" and today's
    // date.
    const std::string lower = AsciiLowerCase(name);
    if (lower == "sde" || lower == "fsd" || lower == "package" || lower == "export" || !AppPaths::IsGameDataName(name))
        name = "sde-" + FormatDateTime("yyyy-mm-dd", SystemClock::Instance().Now());
    return name;
}

} // namespace

// Every way out returns the same result object: a failure fills in why, and ok is set to true only
// at the very end. The cheap checks of tools and name come first, before anything is created.
TGameDataUpdate UpdateGameData(const AppPaths& paths, const fs::path& source, std::string name,
                               const std::function<void(const std::string&)>& say)
{
    TGameDataUpdate out;
    auto fail = [&](std::string why) {
        out.why = std::move(why);
        return out;
    };
    std::error_code ec;
    const fs::path tools = paths.ProgramDir() / "tools";
    for (const char* script : {"sde_extract.py", "make_skills.py", "make_whole_game.py", "make_dogma.py"})
        if (!fs::is_regular_file(tools / script, ec))
            return fail((tools / script).string() + ": the data converters are not beside the program");
    // One trial run answers two questions: whether python3 starts at all, and, by its exit status,
    // whether it can import yaml.
    const TProcessResult python = RunProgram({"python3", "-c", "import yaml"});
    if (!python.started)
        return fail("the data converters need python3, which is not installed");
    if (python.status != 0)
        return fail("the data converters need PyYAML for python3 (Debian: python3-yaml)");
    // An empty name passes, as it is worked out from the export further down.
    if (!name.empty() && !AppPaths::IsGameDataName(name))
        return fail("\"" + name + "\" cannot name data: letters, digits and .-_+ only");

    // Where the converters work: a folder of the update's own, made afresh.
    const fs::path work = paths.GameDataDir() / ".work";
    // Clears what an interrupted run may have left, so old files cannot pass for the output of
    // this one.
    fs::remove_all(work, ec);
    fs::create_directories(work / "export", ec);
    fs::create_directories(work / "data", ec);
    fs::create_directories(work / "out" / "packed", ec);
    if (ec)
        return fail(work.string() + ": " + ec.message());
    // What the converters leave goes with a failed update (a made one is no longer there).
    struct TCleanUp
    {
        fs::path folder;
        ~TCleanUp()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanUp{work};
    // Announces and runs one Python command. The result is empty on success and the failure text
    // otherwise, so callers test for a text that is not empty.
    auto run = [&](const std::string& what, std::vector<std::string> args) {
        say(what);
        args.insert(args.begin(), "python3");
        const TProcessResult r = RunProgram(args);
        if (r.status == 0)
            return std::string();
        // Keeps the last 2000 characters, where Python puts the error itself after the traceback:
        // of 5000 characters the first 3000 are dropped. Shorter output is kept whole.
        std::string tail = r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
        return what + " failed: " + (tail.empty() ? std::string("no output") : tail);
    };
    fs::path folder;
    // A folder is read where it lies; only an archive is unpacked into the work folder.
    if (fs::is_directory(source, ec)) {
        const std::optional<fs::path> found = ExportFolder(source);
        if (!found)
            return fail(source.string() + ": no static data export in it (types.yaml and the files beside it)");
        folder = *found;
    } else if (fs::is_regular_file(source, ec)) {
        // With -c, Python puts "-c" itself in argv[0], so the archive is argv[1], the target
        // argv[2] and the wanted names follow.
        std::vector<std::string> args = {"-c", kUnzip, source.string(), (work / "export").string()};
        args.insert(args.end(), kExportFiles.begin(), kExportFiles.end());
        if (std::string why = run("unpacking " + source.filename().string(), args); !why.empty())
            return fail(why);
        folder = work / "export";
    } else {
        return fail(source.string() + ": no such file or folder");
    }
    // Checked before the converters start, so that a missing file is named plainly and not buried
    // in a script's output.
    for (const std::string& f : kExportFiles)
        if (!fs::is_regular_file(folder / f, ec))
            return fail((folder / f).string() + ": the export lacks it");
    if (name.empty())
        name = VersionOf(source, folder);
    out.name = name;

    const std::string sde = (work / "sde.json").string(), data = (work / "data").string();
    const std::string outDir = (work / "out").string();
    // The order is fixed by the files passed along: the first step writes sde.json, the second
    // makes skills.xml from it, and the third reads both. The rules are compiled from the export's
    // own folder and stamped with the name. The first failure ends the update.
    for (const auto& [what, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"reading the export", {(tools / "sde_extract.py").string(), folder.string(), sde}},
             {"converting the skills", {(tools / "make_skills.py").string(), sde, data + "/skills.xml"}},
             {"converting ships and modules",
              {(tools / "make_whole_game.py").string(), sde, data + "/skills.xml", outDir}},
             {"compiling the game's rules",
              {(tools / "make_dogma.py").string(), folder.string(), data + "/dogma.bin", name, "--table-only"}}})
        if (std::string why = run(what, args); !why.empty())
            return fail(why);
    // Packed as the build packs them; the rest copied; the files written by hand from the bundled.
    for (const char* stem : {"modules", "ships"}) {
        std::string why;
        const auto xml = ReadFileBytes(work / "out" / "packed" / (std::string(stem) + ".xml"), why, 1u << 30);
        if (!xml || !WriteFileAtomic(work / "data" / (std::string(stem) + ".pak"), TZLib::Pack(*xml), &why))
            return fail(std::string(stem) + ".pak: " + why);
    }
    // The if statement copies first and then tests ec, so one failed copy ends the update.
    for (const char* file : {"shipEffects.xml", "descriptions.dat", "market.txt"})
        if (fs::copy_file(work / "out" / file, work / "data" / file, fs::copy_options::overwrite_existing, ec); ec)
            return fail(std::string(file) + ": " + ec.message());
    for (const std::string& file : kHandWritten)
        if (fs::copy_file(paths.ProgramDir() / "data" / file, work / "data" / file,
                          fs::copy_options::overwrite_existing, ec);
            ec)
            return fail(file + ": " + ec.message());
    // Removes the intermediate files, because the whole work folder becomes the kept data folder.
    fs::remove_all(work / "out", ec);
    fs::remove_all(work / "export", ec);
    fs::remove(work / "sde.json", ec);

    // The check: the data loads without fault, holds a game's worth, its rules load, and the
    // starter set-ups compute on it.
    say("checking the data");
    TMessageList messages;
    TLoadReporter reporter(&messages);
    // Loads through the same steps as the program's start, with the work folder as the root, so
    // the check covers what the next start will read.
    TGameData d;
    RunDataLoadSteps(d, AppPaths(work), reporter, SystemClock::Instance());
    // Looks at the messages rather than at the faults list, so an output file that could not be
    // written also stops the update. The first error is the one reported.
    for (size_t i = 0; i < messages.messages.size(); ++i)
        if (messages.kinds[i] == TMessageKind::Error)
            return fail("the converted data does not load: " + messages.messages[i]);
    // The rules need a test of their own: LoadGameRules returns quietly when dogma.bin is absent,
    // so no error message would tell. The counts are lower bounds: 99 ships are refused, 100 pass.
    if (d.ships.Count() < 100 || d.modules.Count() < 1000 || d.skills.Count() < 100 || !d.gameRules)
        return fail(Format("the converted data is too small to be the game's (%d ships, %d modules, %d skills%s)",
                           static_cast<int>(d.ships.Count()), static_cast<int>(d.modules.Count()),
                           static_cast<int>(d.skills.Count()), d.gameRules ? "" : ", no rules table"));
    out.report.push_back(Format("%s: %d ships, %d modules, %d skills, rules %s (%d types)", name,
                                static_cast<int>(d.ships.Count()), static_cast<int>(d.modules.Count()),
                                static_cast<int>(d.skills.Count()), d.gameRules->dataVersion,
                                static_cast<int>(d.gameRules->types.size())));
    const auto pilot = MakeAllSkillsCharacter(d.skills, 5);
    std::vector<fs::path> setups;
    for (const auto& e : fs::directory_iterator(paths.ProgramDir() / "library", ec))
        if (e.path().extension() == ".xml" && !e.path().filename().string().starts_with("_"))
            setups.push_back(e.path());
    // Directory order is unspecified; sorting keeps the report, and the set-up that fails first,
    // the same from run to run.
    std::sort(setups.begin(), setups.end());
    for (const fs::path& file : setups) {
        TSTProcessor reader;
        std::vector<std::string> leftOut;
        // A new fit for each file, so nothing carries over between set-ups; the pilot is shared by
        // them all.
        TFit fit(&d.effects, d.gameRules.get());
        fit.SetCharacter(pilot.get());
        std::string why;
        const auto bytes = ReadFileBytes(file, why, kMostFitBytes);
        // The order of the tests matters: bytes is dereferenced only once it is known to be there,
        // and the set-up is applied only after it was read. Items left out do not fail the check;
        // they are listed in the report.
        if (!bytes || reader.ReadSetupText(*bytes) != 0 ||
            !ApplySetup(fit, *reader.setup, d.ships, d.modules, &leftOut) || !fit.ActiveShip())
            return fail(file.filename().string() + ": the starter set-up does not compute on the converted data");
        const TDerived n = ComputeDerived(fit);
        out.report.push_back(Format("%s: %s DPS, %s EHP%s", file.filename().string(), FormatFloat("0.0", n.dps),
                                    FormatFloat("#,##0", n.ehpTotal),
                                    leftOut.empty() ? "" : "; left out: " + JoinLeftOut(leftOut)));
    }

    // In use from the next start; the data in use until now stays.
    const fs::path final = paths.GameDataDir() / name;
    // A rename cannot replace a folder that has content, so data kept under the same name is
    // removed first.
    fs::remove_all(final, ec);
    // The work folder lies in the same parent folder, so this moves the finished data in one step
    // without copying it.
    fs::rename(work, final, ec);
    if (ec)
        return fail(final.string() + ": " + ec.message());
    std::string why;
    // Must follow the rename, since UseGameData accepts only a name that is found among the kept
    // folders.
    if (!UseGameData(paths, name, &why))
        return fail(why);
    out.report.push_back("in use from the next start: " + final.string() + " (`data use bundled` goes back)");
    out.ok = true;
    return out;
}

// Choosing the bundled data means having no in-use file; other names are written into that file. A
// refused name is explained through why, which must therefore point to a string.
bool UseGameData(const AppPaths& paths, const std::string& name, std::string* why)
{
    std::error_code ec;
    if (name == "bundled") {
        fs::remove(paths.GameDataDir() / "in-use", ec);
        return true;
    }
    // The kept list is used both to check the name and to tell the user which names would have
    // worked.
    const std::vector<std::string> kept = GameDataUpdates(paths);
    if (!AppPaths::IsGameDataName(name) || std::find(kept.begin(), kept.end(), name) == kept.end()) {
        *why = "no game data \"" + name + "\" is kept" + (kept.empty() ? std::string(" (none is)") : " (kept: " + [&] {
                   std::string all;
                   for (const std::string& k : kept)
                       all += (all.empty() ? "" : ", ") + k;
                   return all;
               }() + ")");
        return false;
    }
    return WriteFileAtomic(paths.GameDataDir() / "in-use", name + "\n", why);
}

// A folder counts as kept data when its name is valid and it holds data/dogma.bin, so the in-use
// file is passed over. If the parent folder does not exist yet, the iterator is empty and so is
// the list.
std::vector<std::string> GameDataUpdates(const AppPaths& paths)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(paths.GameDataDir(), ec)) {
        const std::string name = e.path().filename().string();
        if (AppPaths::IsGameDataName(name) && fs::is_regular_file(e.path() / "data" / "dogma.bin", ec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kh

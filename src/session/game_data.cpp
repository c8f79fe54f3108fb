#include "session/game_data.h"

#include "common/file_io.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "data/zlib_pak.h"

#include <cmath>

namespace kh {

namespace fs = std::filesystem;

TGameData::TGameData() : ships(), modules(), templates(), master(&modules) {}

namespace {

bool Exists(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The text of a data file, or nothing with the problem reported.
std::optional<std::string> ReadData(const fs::path& file, TGameData& data, TLoadReporter& r)
{
    try {
        return ReadDataFileText(file);
    } catch (const std::exception& e) {
        std::string why = e.what();
        const std::string prefix = file.string() + ": ";
        if (why.rfind(prefix, 0) == 0)
            why = why.substr(prefix.size());
        data.Fault(r, Format(kDamagedDataFile, file.filename().string(), why));
        return std::nullopt;
    }
}

} // namespace

void TGameData::Fault(TLoadReporter& r, const std::string& text)
{
    faults.push_back(text);
    r.Critical(text);
}

void WriteReportFile(const fs::path& file, const std::vector<std::string>& lines, TLoadReporter& r)
{
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += '\n';
    }
    std::string why;
    if (!WriteFileAtomic(file, text, &why))
        r.Critical(Format(kCannotWriteFile, file.filename().string(), why));
}

bool TGameData::LoadMaster(const AppPaths& paths, TLoadReporter& r)
{
    const fs::path file = paths.DataDir() / "master.xml";
    if (!Exists(file)) {
        Fault(r, Format(kCriticalNotFound, "master.xml"));
        return false;
    }
    master.Load(file);
    return master.loaded;
}

bool TGameData::LoadModules(const AppPaths& paths, TLoadReporter& r)
{
    const fs::path file = paths.DataDir() / "modules.pak";
    if (!Exists(file)) {
        Fault(r, Format(kCriticalNotFound, "modules.pak"));
        return false;
    }
    modules.skills = &skills;
    if (auto text = ReadData(file, *this, r))
        modules.Load(*text);
    modules.LoadDescriptions(paths.DataDir() / "descriptions.dat");
    std::string cacheProblem;
    std::error_code ec;
    fs::create_directories(paths.DataOutFile(""), ec);
    if (!modules.LoadMarket(paths.DataDir() / "market.txt", paths.DataOutFile(""), &cacheProblem))
        Fault(r, Format(kCriticalNotFound, "market.txt"));
    if (!cacheProblem.empty())
        r.Critical(cacheProblem);
    const int count = static_cast<int>(modules.Count());
    int n = 0;
    for (const auto& e : modules) {
        TMasterProcessor::DeriveWeaponClass(*e.object);
        r.ShowProgress("parsing modules", ++n, count);
    }
    WriteReportFile(paths.UserFile("missed_modules.txt"), modules.missedAttributes, r);
    return modules.Count() > 0;
}

bool TGameData::LoadSkills(const AppPaths& paths, TLoadReporter& r)
{
    const fs::path file = paths.DataDir() / "skills.xml";
    if (!Exists(file)) {
        Fault(r, Format(kCriticalNotFound, "skills.xml"));
        return false;
    }
    // The passphrase of encrypted lists is a setting; read it when the list is loaded.
    TIniFile config(paths.UserFile("config.dat"));
    const std::string passphrase = config.ReadString("system", "skillListPassphrase", kDefaultSkillListPassphrase);
    try {
        skills.Load(file, passphrase);
    } catch (const std::exception& e) {
        Fault(r, Format(kDamagedDataFile, "skills.xml", e.what()));
    }
    std::string table = skills.BonusTable();
    std::string why;
    if (!WriteFileAtomic(paths.UserFile("bonus.txt"), table, &why))
        r.Critical(Format(kCannotWriteFile, "bonus.txt", why));
    return skills.Count() > 0;
}

bool TGameData::LoadShips(const AppPaths& paths, TLoadReporter& r)
{
    const fs::path file = paths.DataDir() / "ships.pak";
    if (!Exists(file)) {
        Fault(r, Format(kCriticalNotFound, "ships.pak"));
        return false;
    }
    ships.skills = &skills;
    std::optional<std::string> shipText = ReadData(file, *this, r);
    std::string effectsText;
    const fs::path effectsFile = paths.DataDir() / "shipEffects.xml";
    if (Exists(effectsFile)) {
        if (auto t = ReadData(effectsFile, *this, r))
            effectsText = std::move(*t);
    }
    ships.Load(shipText.value_or(std::string()), effectsText);
    WriteReportFile(paths.UserFile("missed_ships.txt"), ships.missedAttributes, r);
    const bool any = ships.Count() > 0;
    excludedShips.clear();
    for (size_t i = ships.Count(); i-- > 0;) {
        if (master.IsShipExcluded(*ships.Object(i))) {
            excludedShips.insert(excludedShips.begin(), ships.Key(i));
            ships.Delete(i);
        }
    }
    return any;
}

bool TGameData::LoadModuleTemplates(const AppPaths& paths, TLoadReporter& r)
{
    const fs::path file = paths.DataDir() / "moduleTemplates.xml";
    if (!Exists(file)) {
        Fault(r, Format(kCriticalNotFound, "moduleTemplates.xml"));
        return false;
    }
    templates.skills = &skills;
    templates.LoadFromFile(file);
    return templates.Count() > 0;
}

bool TGameData::LoadSkillEffects(const AppPaths& paths, TLoadReporter& r)
{
    const fs::path file = paths.DataDir() / "skillEffects.xml";
    if (!Exists(file)) {
        Fault(r, Format(kCriticalNotFound, "skillEffects.xml"));
        return false;
    }
    effects.baseSkills = &skills;
    effects.modules = &modules;
    TIniFile config(paths.UserFile("config.dat"));
    const std::string support = config.ReadString("system", "supportAddress", kDefaultSupportAddress);
    bool written = true;
    LoadEffects(effects, file, paths.DataOutFile("attrList.txt"), support, &written);
    if (!written)
        r.Critical(Format(kCannotWriteFile, "attrList.txt", paths.DataOutFile("").string()));
    return true;
}

void TGameData::LinkEffects()
{
    effects.ships = &ships;
    LinkShipEffects(effects);
}

std::string FormatStepTime(TDateTime start, TDateTime end)
{
    double ms = std::round((end - start) * kMsPerDay);
    if (ms < 0)
        ms = 0;
    return FormatDateTime("ss.zzz", ms / kMsPerDay);
}

bool TGameData::LoadGameRules(const AppPaths& paths, TLoadReporter& r)
{
    gameRules.reset();
    const fs::path file = paths.DataDir() / "dogma.bin";
    if (!Exists(file))
        return false;
    auto rules = std::make_unique<TDogmaData>();
    std::string why;
    if (!rules->Load(file, &why)) {
        Fault(r, Format(kDamagedDataFile, file.filename().string(), why));
        return false;
    }
    // A mechanic of the program's that the table now describes as well: the program's is used, and
    // the run log says so.
    for (const std::string& note : rules->notes)
        r.WriteLog(note);
    gameRules = std::move(rules);
    return true;
}

void RunDataLoadSteps(TGameData& data, const AppPaths& paths, TLoadReporter& r, const Clock& clock)
{
    auto timed = [&](std::string_view status, std::string_view logText, auto&& step) {
        if (!status.empty())
            r.ShowStatus(status);
        TDateTime start = clock.Now();
        step();
        r.WriteLog(std::string(logText) + FormatStepTime(start, clock.Now()));
    };
    timed("loading master", "master load in ", [&] { data.LoadMaster(paths, r); });
    data.modules.progress = [&r](std::string_view text, int done, int total) { r.ShowProgress(text, done, total); };
    timed("loading modules", "modules load in ", [&] { data.LoadModules(paths, r); });
    timed("loading skills", "skills load in ", [&] { data.LoadSkills(paths, r); });
    timed("loading ships", "ships load in ", [&] { data.LoadShips(paths, r); });
    timed("", "moduleTemplates load in ", [&] { data.LoadModuleTemplates(paths, r); });
    data.modules.progress = nullptr; // the reporter may not outlive the sequence
    timed("loading effects data", "FX load in ", [&] { data.LoadSkillEffects(paths, r); });
    timed("linking effects", "FX linked in ", [&] { data.LinkEffects(); });
    if (Exists(paths.DataDir() / "dogma.bin"))
        timed("loading the game's rules", "game rules load in ", [&] { data.LoadGameRules(paths, r); });
}

} // namespace kh

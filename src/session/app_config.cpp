#include "session/app_config.h"

#include "common/numbers.h"

#include <algorithm>

namespace kh {

namespace {

int Round(double v)
{
    return static_cast<int>(RoundHalfEven(v));
}

TWindowRect DefaultCompare(int sw, int sh)
{
    TWindowRect r;
    r.width = Round(sw * 0.8);
    r.left = Round((sw - r.width) / 2.0);
    r.height = Round(sh * 0.8);
    r.top = Round((sh - r.height) / 2.0);
    return r;
}

TWindowRect ReadRect(const TIniFile& ini, const char* prefix, const TWindowRect& def)
{
    std::string p = prefix;
    return {ini.ReadInteger("layout", p + "Left", def.left), ini.ReadInteger("layout", p + "Top", def.top),
            ini.ReadInteger("layout", p + "Width", def.width), ini.ReadInteger("layout", p + "Height", def.height)};
}

void WriteRect(TIniFile& ini, const char* prefix, const TWindowRect& r)
{
    std::string p = prefix;
    ini.WriteInteger("layout", p + "Left", r.left);
    ini.WriteInteger("layout", p + "Top", r.top);
    ini.WriteInteger("layout", p + "Height", r.height);
    ini.WriteInteger("layout", p + "Width", r.width);
}

} // namespace

void TAppConfig::Read(const TIniFile& ini, int screenWidth, int screenHeight)
{
    rosterkeepPath = ini.ReadString("integration", "rosterkeepPath", "--");
    simulationLog = ini.ReadBool("simulation", "log", true);
    loadKitOnStartup = ini.ReadBool("system", "loadKitOnStartup", true);
    const TWindowRect def = DefaultCompare(screenWidth, screenHeight);
    shipCompare = ReadRect(ini, "shipCompare", def);
    modCompare = ReadRect(ini, "modCompare", def);
    shipsShowAll = ini.ReadBool("preferences", "shipsShowAll", false);
    shipsRaceGroups = ini.ReadBool("preferences", "shipsRaceGroups", false);
    modulesShowAll = ini.ReadBool("preferences", "modulesShowAll", false);
    modulesTreeHeight = ini.ReadInteger("layout", "modulesTreeHeight", 133);
    ammoShowAll = ini.ReadBool("preferences", "ammoShowAll", false);
    showPortraits = ini.ReadBool("layout", "showPortraits", true);
    columns = ini.ReadString("layout", "columns", "");
    rows = ini.ReadString("layout", "rows", "");
    character = ini.ReadString("session", "character", "");
    fitFile = ini.ReadString("session", "fitFile", "");
    fitSaved = ini.ReadBool("session", "fitSaved", false);
    moreFits.clear();
    const int open = std::clamp(ini.ReadInteger("openFits", "count", 1), 1, 64);
    for (int i = 2; i <= open; ++i)
        moreFits.push_back({ini.ReadString("openFits", "file" + std::to_string(i), ""),
                            ini.ReadBool("openFits", "saved" + std::to_string(i), false)});
    shownFit = std::clamp(ini.ReadInteger("openFits", "shown", 0), 0, open - 1);
}

void TAppConfig::Write(TIniFile& ini, bool maximized, const TWindowRect& window) const
{
    ini.WriteBool("simulation", "log", simulationLog);
    ini.WriteString("integration", "rosterkeepPath", rosterkeepPath);
    ini.WriteBool("system", "loadKitOnStartup", loadKitOnStartup);
    WriteRect(ini, "shipCompare", shipCompare);
    WriteRect(ini, "modCompare", modCompare);
    ini.WriteBool("preferences", "shipsShowAll", shipsShowAll);
    ini.WriteBool("preferences", "shipsRaceGroups", shipsRaceGroups);
    ini.WriteBool("preferences", "modulesShowAll", modulesShowAll);
    ini.WriteBool("preferences", "ammoShowAll", ammoShowAll);
    ini.WriteInteger("layout", "modulesTreeHeight", modulesTreeHeight);
    if (maximized) {
        ini.WriteString("layout", "windowstate", "maximized");
    } else {
        ini.WriteString("layout", "windowstate", "normal");
        ini.WriteInteger("layout", "left", window.left);
        ini.WriteInteger("layout", "width", window.width);
        ini.WriteInteger("layout", "top", window.top);
        ini.WriteInteger("layout", "height", window.height);
    }
    ini.WriteBool("layout", "showPortraits", showPortraits);
    if (!columns.empty())
        ini.WriteString("layout", "columns", columns);
    if (!rows.empty())
        ini.WriteString("layout", "rows", rows);
    ini.WriteString("session", "character", character);
    ini.WriteString("session", "fitFile", fitFile);
    ini.WriteBool("session", "fitSaved", fitSaved);
    // A single fit leaves the file as it always was.
    ini.EraseSection("openFits");
    if (moreFits.empty())
        return;
    ini.WriteInteger("openFits", "count", static_cast<int>(moreFits.size()) + 1);
    ini.WriteInteger("openFits", "shown", shownFit);
    for (size_t i = 0; i < moreFits.size(); ++i) {
        ini.WriteString("openFits", "file" + std::to_string(i + 2), moreFits[i].file);
        ini.WriteBool("openFits", "saved" + std::to_string(i + 2), moreFits[i].saved);
    }
}

TWindowPlacement ReadWindowPlacement(const TIniFile& ini)
{
    TWindowPlacement p;
    if (ini.ReadInteger("layout", "width", -1) < 0) {
        p.centred = true;
        p.rect.width = ini.ReadInteger("layout", "width", 800);
        p.rect.height = ini.ReadInteger("layout", "height", 800);
    } else {
        p.rect = {ini.ReadInteger("layout", "left", 0), ini.ReadInteger("layout", "top", 0),
                  ini.ReadInteger("layout", "width", 800), ini.ReadInteger("layout", "height", 800)};
    }
    std::string state = ini.ReadString("layout", "windowstate", "");
    if (state.empty())
        state = "maximized";
    p.maximized = state == "maximized";
    return p;
}

} // namespace kh

#pragma once

#include "common/ini_file.h"

#include <string>
#include <vector>

namespace kh {

struct TWindowRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TWindowRect&) const = default;
};

// The program's settings in config.dat. Values of views that are not open are kept as read and
// written back unchanged.
struct TAppConfig
{
    std::string rosterkeepPath = "--";
    bool simulationLog = true;
    bool loadKitOnStartup = true;
    TWindowRect shipCompare;
    TWindowRect modCompare;
    bool shipsShowAll = false;
    bool shipsRaceGroups = false;
    bool modulesShowAll = false;
    bool ammoShowAll = false;
    int modulesTreeHeight = 133;
    bool showPortraits = true;
    // The main window's panes as the player left them: the widths of the pilot list, the shipyard
    // and the browsers, and the heights of the shipyard and its pages ("120,860,300"; empty: fitted
    // to the window).
    std::string columns;
    std::string rows;
    // The session the player left: the character chosen (its caption in the list), and the open
    // fit's own file (empty: none) and whether it was saved there.
    std::string character;
    std::string fitFile;
    bool fitSaved = false;
    // The fits open in further tabs (after the first, which is the fit above), each's own file and
    // whether it was saved there, and which tab was shown (0: the first).
    struct TOpenFitMemo
    {
        std::string file;
        bool saved = false;
        bool operator==(const TOpenFitMemo&) const = default;
    };
    std::vector<TOpenFitMemo> moreFits;
    int shownFit = 0;

    // Reads every key; the comparers default to 80 % of the screen, centred.
    void Read(const TIniFile& ini, int screenWidth, int screenHeight);
    // Writes every key in the program's order; the main window's geometry only when it is not
    // maximised.
    void Write(TIniFile& ini, bool maximized, const TWindowRect& window) const;
};

// Where the main window goes at start.
struct TWindowPlacement
{
    bool centred = false; // first run: centre a width x height window
    TWindowRect rect;
    bool maximized = true;
};
TWindowPlacement ReadWindowPlacement(const TIniFile& ini);

} // namespace kh

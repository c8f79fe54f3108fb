#pragma once

// "My fits": the player's own fits (a folder of set-up files in the user's folder) and, beside
// them, the program's starter set-ups (read only), listed by ship group and ship.

#include "data/ship.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

struct TMyFit
{
    std::filesystem::path file;
    std::string name; // the fit's own name, or its file's when it has none
    const TShip* ship = nullptr;
    int32_t shipID = 0;   // the file's, when the data does not know it
    bool starter = false; // one of the program's set-ups: opened, never changed
};

struct TMyFits
{
    std::vector<TMyFit> fits; // the player's first, each part by ship group, ship and name
    // Files that could not be read as set-ups, for the player.
    std::vector<std::string> problems;
};

// Every set-up file (".xml") of the two folders (not their sub-folders); a starter folder's files
// that name no ship (the library's categories and links) are passed over.
TMyFits ReadMyFits(const std::filesystem::path& mine, const std::filesystem::path& starters, const TShipList& ships);

// The tree the tab shows: ship group, ship, fit (an index into the list), narrowed to the fits
// whose name, ship or ship group holds the search text (case folded; empty: all).
struct TMyFitsNode
{
    std::string caption;
    int fit = -1; // a fit's node; -1 for a group or a ship
    std::vector<TMyFitsNode> children;
};
std::vector<TMyFitsNode> MyFitsTree(const TMyFits& fits, std::string_view search);

// The player's own fits change through these (a starter is refused). Each writes through a
// temporary file, keeps everything else the file holds, and says why it could not.
// Renaming names the fit inside its file and moves the file to its new name.
bool RenameMyFit(const TMyFit& fit, std::string_view newName, std::filesystem::path* renamed, std::string* why);
// A copy named "<name> (copy)" beside it.
bool DuplicateMyFit(const TMyFit& fit, std::filesystem::path* copy, std::string* why);
bool DeleteMyFit(const TMyFit& fit, std::string* why);

// A free file for a fit of this name in the folder: "<name>.xml", or "<name> (2).xml" and on.
std::filesystem::path FreeFitFile(const std::filesystem::path& folder, std::string_view name,
                                  const std::filesystem::path& keep = {});

} // namespace kh

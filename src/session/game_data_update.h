#pragma once

// Game data updates without a new release: the program's data converters run on a static data
// export the player downloaded (the game's published archive, zipped or unpacked), into a folder of
// the user's of its own, checked, and used from the next start; the data before stays to go back to.

#include "common/app_paths.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kh {

struct TGameDataUpdate
{
    bool ok = false;
    std::string why;                 // why there is no update (empty when there is)
    std::string name;                // the update's name (its version)
    std::vector<std::string> report; // what was made and checked, a line each
};

// Converts the export at `source` (a .zip of it, or its folder: the one holding types.yaml, or one
// above it) into GameDataDir()/NAME/data (NAME: `name`, or the export's version), checks it (the
// files load without fault, counts, the game's rules table loads, the starter set-ups compute) and
// makes it the data in use from the next start. `say` is told each step.
TGameDataUpdate UpdateGameData(const AppPaths& paths, const std::filesystem::path& source, std::string name,
                               const std::function<void(const std::string&)>& say);

// Makes an update the data in use from the next start ("bundled": the program's own again); false,
// with why, for a name that is no update kept.
bool UseGameData(const AppPaths& paths, const std::string& name, std::string* why);

// The updates kept, by name.
std::vector<std::string> GameDataUpdates(const AppPaths& paths);

} // namespace kh

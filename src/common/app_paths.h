#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kh {

// The mark an installation leaves in the program folder: an installed program writes its files into
// the user's folder, whoever runs it.
inline constexpr std::string_view kInstalledMark = ".installed";

// Where the program finds its data and puts what it writes. Reference data is read from the
// program folder's data/ folder. Files the program writes go to the program folder while it is
// writable (a build or a portable copy); otherwise (installed system-wide) they go to
// $XDG_DATA_HOME/keelhaven/ (default ~/.local/share/keelhaven/), in the same relative places.
class AppPaths
{
public:
    // The folder of the running executable.
    AppPaths();
    explicit AppPaths(std::filesystem::path programDir);

    static std::filesystem::path ExecutableDir();

    const std::filesystem::path& ProgramDir() const { return programDir_; }
    // The reference data folder (read): the bundled data/ of the program folder, or the game data
    // the player updated to (`data update`), when game-data/in-use names one.
    const std::filesystem::path& DataDir() const { return dataDir_; }
    // The game data updates kept (each a folder of its name holding data/), and the one in use
    // (empty: the bundled data).
    std::filesystem::path GameDataDir() const { return writableDir_ / "game-data"; }
    const std::string& GameDataInUse() const { return dataInUse_; }
    // Whether a name can be an update's: letters, digits and ".-_+", a letter or digit first, at
    // most 64.
    static bool IsGameDataName(std::string_view name);
    // The root under which the program's own files are written.
    const std::filesystem::path& WritableDir() const { return writableDir_; }
    bool ProgramDirWritable() const { return writableDir_ == programDir_; }

    // A file the program writes and reads back (config.dat, keelhaven.log, favourites...).
    std::filesystem::path UserFile(std::string_view name) const { return writableDir_ / name; }
    // A file the program writes into its data folder (caches, reports).
    std::filesystem::path DataOutFile(std::string_view name) const { return writableDir_ / "data" / name; }
    std::filesystem::path LibraryDir() const { return writableDir_ / "library"; }
    // The player's own fits ("My fits"): in the user's folder, $XDG_DATA_HOME/keelhaven/fits/,
    // whatever the program folder (a build's folder is no home for them).
    std::filesystem::path FitsDir() const;
    // Another file of the player's own in that folder (their damage profiles, ...).
    std::filesystem::path PlayerFile(std::string_view name) const;
    std::filesystem::path ExportDir() const { return writableDir_ / "export"; }

    // Turns a path written with "\" or "/" (it may come from Windows) into a native path.
    static std::filesystem::path FromStoredPath(std::string_view stored);

private:
    std::filesystem::path programDir_;
    std::filesystem::path writableDir_;
    std::filesystem::path dataDir_;
    std::string dataInUse_;
};

} // namespace kh

#pragma once

#include "characters/accounts.h"
#include "characters/own_characters.h"
#include "characters/sibling.h"
#include "common/app_paths.h"
#include "common/clock.h"
#include "common/messages.h"
#include "common/registry.h"
#include "formats/setup_file.h"
#include "session/app_config.h"
#include "session/favourites.h"
#include "session/game_data.h"
#include "session/run_log.h"
#include "session/text_styles.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kh {

// One entry of the character list: "no skills", the six all-skills characters, every visible pilot
// of the roster, then the player's own characters.
struct TCharacterChoice
{
    std::string caption;
    TCharacter* character = nullptr;
    bool fromRoster = false;
    int allSkillsLevel = -1; // the level of an "all skills N" entry; -1 for the others
    bool own = false;        // one of the player's own characters
};

// What the window and keelhaven-cli share for one run of the program: the program folder and its
// reference data, the roster of the sibling application with the character list, the settings,
// favourites, text styles and run log, and the one sink every message for the user goes to.
class TSession
{
public:
    TSession(AppPaths paths, TMessageSink& messages, const Clock& clock = SystemClock::Instance());
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    const AppPaths& Paths() const { return paths_; }
    TMessageSink& Messages() { return messages_; }
    const Clock& clock() const { return clock_; }
    TGameData& Data() { return *data_; }

    // The data steps of the start-up, in order; status, progress and log lines go to `reporter`,
    // problems to the message sink.
    void LoadData(TLoadReporter& reporter);
    void LoadData();

    // Opens the roster of the Rosterkeep installation in `folder` (its settings.dat names the
    // accounts and the folder of the character files); an empty folder opens an empty roster.
    void OpenRoster(const std::string& folder);
    // Reads the accounts and their characters when the roster has a settings file.
    void LoadRoster();
    // "Reload Character Data": reads the accounts again, so accounts and pilots added since
    // appear, and the files of every known pilot; errors go to the message sink.
    void ReloadRoster();
    TAccounts& Accounts() { return *accounts_; }
    const TCFG& SiblingConfig() const { return siblingConfig_; }
    // The pilot of that name in any account, or none.
    TCharacter* FindPilot(std::string_view name) const;

    // The player's own characters, kept in the "characters" folder of their folder; read (once) at
    // the first call after the data is loaded, what could not be read reported.
    TOwnCharacters& OwnCharacters();

    // The character every skill type has at `level` (0..5), made once.
    TCharacter* AllSkillsCharacter(int level);
    std::vector<TCharacterChoice> CharacterList();
    // How many entries the list had before the all-skills ones joined it ("no skills" and the
    // roster's pilots): the effect log's import hint counts these.
    int RosterEntryCount() const;

    // Loads a set-up file into the fit; a file read only in part is reported.
    TLoadSetupResult LoadSetup(TFit& fit, const std::filesystem::path& file);

    TAppConfig& Config() { return config_; }
    void ReadConfig(int screenWidth, int screenHeight);
    // Writes config.dat; a failure is reported and false.
    bool WriteConfig(bool maximized, const TWindowRect& window);
    std::filesystem::path ConfigFile() const { return paths_.UserFile("config.dat"); }

    TFavourites& Favourites() { return *favourites_; }
    void LoadFavourites();
    TTextStyle& Styles() { return styles_; }
    void LoadStyles(const TFontDesc& windowFont);
    TRunLog& RunLog() { return *runLog_; }
    // Adds a line to keelhaven.log; the first failure to write it is reported.
    void WriteLog(std::string_view text);

private:
    AppPaths paths_;
    TMessageSink& messages_;
    const Clock& clock_;
    std::unique_ptr<TGameData> data_;
    TCFG siblingConfig_;
    std::unique_ptr<TAccounts> accounts_;
    std::array<std::unique_ptr<TCharacter>, 6> allSkills_;
    std::unique_ptr<TOwnCharacters> own_;
    bool ownLoaded_ = false;
    TAppConfig config_;
    std::unique_ptr<TFavourites> favourites_;
    TTextStyle styles_;
    std::unique_ptr<TRunLog> runLog_;
    bool logFailureShown_ = false;
};

// Where Rosterkeep is installed, as the window finds it: config.dat's override, then the
// registry (read only). Empty when it is not installed.
std::string FindRosterkeepFolder(Registry& registry, const AppPaths& paths);

} // namespace kh

#pragma once

#include "characters/character.h"
#include "common/ini_file.h"
#include "common/keyed_list.h"
#include "common/messages.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kh {

// The sibling application's settings as this program needs them.
struct TCFG
{
    bool debugOutput = false;
    std::string characterXmlDir;
    std::string scriptDir;
    std::string portraitDir;
    std::string signatureDir;
    std::string siblingSettingsFile;
    std::string siblingAppDir;

    // Puts siblingAppDir in place of "%APPDIR%" (when the value holds no ":") and makes doubled
    // backslashes single.
    std::string ResolvePath(std::string_view value) const;
};

// Reads the folders of the sibling's settings.dat: its path is siblingFolder + "settings.dat".
void ReadSiblingSettings(TCFG& cfg, const std::string& siblingFolder);

class TAccounts;

// One account of the sibling application's roster.
class TAccount
{
public:
    std::string name;
    TAccounts* owner = nullptr;
    std::string folder;
    TKeyedList<TCharacter> characters;

    // Reads the account's character names and adds each; errors are reported, and the next
    // character follows.
    void LoadCharacters();
    // The same from settings already read (one parse of settings.dat for every account).
    void LoadCharacters(const TIniFile& settings);
    TCharacter* FindCharacter(std::string_view characterName) const;
    TCharacter* NewCharacter(std::string_view characterName, int32_t characterID);
    // Throws ECharacterError.
    void AddCharacter(std::string_view characterName);
    void AddCharacter(std::string_view characterName, const TIniFile& settings);
};

inline constexpr std::string_view kAddCharacterError = "an error occurred adding character %s: %s";
inline constexpr std::string_view kLoadCharacterError = "an error occurred loading character %s: %s";
inline constexpr std::string_view kLoadAccountsError = "an error occurred loading the accounts object: ";

// Every account and character of the roster, read from the sibling's settings.dat.
class TAccounts : public TKeyedList<TAccount>
{
public:
    TAccounts(const TBaseSkillSet& skills, std::string folder, std::string settingsFile,
              const Clock& clock = SystemClock::Instance())
        : skills_(skills), folder_(std::move(folder)), settingsFile_(std::move(settingsFile)), clock_(clock)
    {}

    // Messages the user must see (errors while adding a character, unknown skills...).
    TMessageSink* messages = nullptr;

    void LoadAccounts();
    // The start-up step: LoadAccounts when the settings file exists, with an error reported as
    // "an error occurred loading the accounts object: ...".
    void LoadIfPresent();
    TAccount* AddAccount(std::string_view accountName);
    TAccount* FindAccount(std::string_view accountName) const { return Find(accountName); }
    // The reload command: re-reads the files of every visible character.
    void ReloadCharacters();
    // The character of that name in any account (the last match of an account, first account).
    TCharacter* FindCharacterAnywhere(std::string_view characterName) const;

    const std::string& folder() const { return folder_; }
    const std::string& settingsFile() const { return settingsFile_; }
    const TBaseSkillSet& skills() const { return skills_; }
    const Clock& clock() const { return clock_; }
    // What went wrong reading a pilot's files: a warning, the program carries on without it.
    void Message(std::string_view text, TMessageKind kind = TMessageKind::Warning) const
    {
        if (messages)
            messages->Message(text, kind);
    }

private:
    const TBaseSkillSet& skills_;
    std::string folder_;
    std::string settingsFile_;
    const Clock& clock_;
};

// Characters shown in the main window's list: "no skills" first, then every visible character.
struct TCharacterListEntry
{
    std::string caption;
    TCharacter* character = nullptr;
};
std::vector<TCharacterListEntry> CharacterListEntries(const TAccounts* accounts);

} // namespace kh

#include "characters/accounts.h"

#include "characters/queue.h"
#include "characters/sheet.h"
#include "common/app_paths.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/text.h"

namespace kh {

std::string TCFG::ResolvePath(std::string_view value) const
{
    std::string v(value);
    if (v.find(':') == std::string::npos)
        v = ReplaceAllNoCase(v, "%APPDIR%", siblingAppDir);
    return ReplaceAllNoCase(v, "\\\\", "\\");
}

namespace {

std::filesystem::path Stored(const std::string& s)
{
    return AppPaths::FromStoredPath(s);
}

} // namespace

void ReadSiblingSettings(TCFG& cfg, const std::string& siblingFolder)
{
    cfg.siblingSettingsFile = siblingFolder + "settings.dat";
    TIniFile ini(Stored(cfg.siblingSettingsFile));
    cfg.characterXmlDir = ReplaceAllNoCase(ini.ReadString("application", "XMLdir", ""), "%APPDIR%", siblingFolder);
    cfg.portraitDir = ReplaceAllNoCase(ini.ReadString("application", "Portraitdir", ""), "%APPDIR%", siblingFolder);
}

void TAccounts::LoadAccounts()
{
    TIniFile ini(Stored(settingsFile_));
    // Accounts and pilots already known stay as they are; those added since appear.
    for (const std::string& key : ini.ReadSection("accounts")) {
        TAccount* a = FindAccount(key);
        if (!a) {
            a = AddAccount(key);
            a->folder = folder_;
        }
        a->LoadCharacters(ini);
    }
}

void TAccounts::LoadIfPresent()
{
    std::error_code ec;
    if (settingsFile_.empty() || !std::filesystem::exists(Stored(settingsFile_), ec))
        return;
    try {
        LoadAccounts();
    } catch (const std::exception& e) {
        Message(std::string(kLoadAccountsError) + e.what());
    }
}

TAccount* TAccounts::AddAccount(std::string_view accountName)
{
    auto a = std::make_unique<TAccount>();
    a->name = std::string(accountName);
    a->owner = this;
    TAccount* raw = a.get();
    Add(accountName, std::move(a));
    return raw;
}

void TAccounts::ReloadCharacters()
{
    for (const auto& a : *this) {
        for (const auto& c : a.object->characters) {
            TCharacter& ch = *c.object;
            if (!ch.visible)
                continue;
            try {
                ch.ReloadFiles();
                ch.PruneQueue();
            } catch (const std::exception& e) {
                Message(Format(kLoadCharacterError, ch.name, e.what()));
            }
        }
    }
}

TCharacter* TAccounts::FindCharacterAnywhere(std::string_view characterName) const
{
    for (const auto& a : *this)
        if (TCharacter* c = a.object->FindCharacter(characterName))
            return c;
    return nullptr;
}

void TAccount::LoadCharacters()
{
    LoadCharacters(TIniFile(Stored(owner->settingsFile())));
}

void TAccount::LoadCharacters(const TIniFile& ini)
{
    const std::string list = ini.ReadString("account." + name, "characters", "");
    size_t start = 0;
    while (start < list.size()) {
        size_t hash = list.find('#', start);
        if (hash == std::string::npos)
            hash = list.size();
        const std::string characterName = list.substr(start, hash - start);
        start = hash + 1;
        if (characterName.empty())
            continue;
        try {
            AddCharacter(characterName, ini);
        } catch (const std::exception& e) {
            owner->Message(Format(kAddCharacterError, characterName, e.what()));
        }
    }
}

TCharacter* TAccount::FindCharacter(std::string_view characterName) const
{
    TCharacter* found = nullptr;
    for (const auto& c : characters)
        if (SameText(c.object->name, characterName))
            found = c.object;
    return found;
}

TCharacter* TAccount::NewCharacter(std::string_view characterName, int32_t characterID)
{
    auto c = std::make_unique<TCharacter>(owner->skills(), owner->clock());
    c->account = this;
    c->visible = true;
    c->name = std::string(characterName);
    c->characterID = characterID;
    c->messages = owner->messages;
    TCharacter* raw = c.get();
    characters.Add(characterName, std::move(c));
    return raw;
}

void TAccount::AddCharacter(std::string_view characterName)
{
    AddCharacter(characterName, TIniFile(Stored(owner->settingsFile())));
}

void TAccount::AddCharacter(std::string_view characterName, const TIniFile& ini)
{
    if (characters.Contains(characterName))
        return;
    TCharacter* c = nullptr;
    try {
        const std::string section = "character." + std::string(characterName);
        c = NewCharacter(characterName, ini.ReadInteger(section, "ID", -1));
        c->sheetFile = Format("%s%d.xml", folder, c->characterID);
        c->trainingFile = Format("%s%d.training.xml", folder, c->characterID);
        const std::string expiration = ini.ReadString(section, "manualImplantExpiration", "");
        if (expiration == IntToText(kUnsetWhole)) {
            c->manualImplantExpiration = kUnsetWhole;
        } else if (expiration.empty() || expiration == "0" || expiration == "-1") {
            c->manualImplantExpiration = -1;
        } else {
            bool valid = true;
            c->manualImplantExpiration = ReadSheetDateTime(expiration, valid);
            if (!valid)
                c->Message(kInvalidDateString);
        }
        c->implants.intelligence = ClampAttribute(ini.ReadInteger(section, "implants.int", 0));
        c->implants.perception = ClampAttribute(ini.ReadInteger(section, "implants.per", 0));
        c->implants.willpower = ClampAttribute(ini.ReadInteger(section, "implants.wil", 0));
        c->implants.memory = ClampAttribute(ini.ReadInteger(section, "implants.mem", 0));
        c->implants.charisma = ClampAttribute(ini.ReadInteger(section, "implants.cha", 0));
        c->balance = ini.ReadInteger(section, "ISK", -1);
        c->totalSP = ini.ReadInteger(section, "SP", -1);
        c->visible = ini.ReadInteger(section, "visible", 1) != 0;
    } catch (const std::exception& e) {
        throw ECharacterError(std::string("[mainLoop] ") + e.what());
    }
    c->LoadFiles();
    c->queue->ReadQueue(ini);
}

std::vector<TCharacterListEntry> CharacterListEntries(const TAccounts* accounts)
{
    std::vector<TCharacterListEntry> out{{"no skills", nullptr}};
    if (!accounts)
        return out;
    for (const auto& a : *accounts)
        for (const auto& c : a.object->characters)
            if (c.object->visible)
                out.push_back({c.object->name, c.object});
    return out;
}

} // namespace kh

#include "session/session.h"

#include "common/format.h"
#include "common/ini_file.h"

namespace kh {

TSession::TSession(AppPaths paths, TMessageSink& messages, const Clock& clock)
    : paths_(std::move(paths)), messages_(messages), clock_(clock), data_(std::make_unique<TGameData>()),
      favourites_(std::make_unique<TFavourites>(paths_.UserFile("favModules.dat"), paths_.UserFile("favShips.dat"))),
      runLog_(std::make_unique<TRunLog>(paths_.UserFile("keelhaven.log"), clock))
{
    OpenRoster("");
}

void TSession::LoadData(TLoadReporter& reporter)
{
    RunDataLoadSteps(*data_, paths_, reporter, clock_);
}

void TSession::LoadData()
{
    TLoadReporter quiet(&messages_);
    LoadData(quiet);
}

void TSession::OpenRoster(const std::string& folder)
{
    siblingConfig_ = TCFG();
    std::string settings;
    if (!folder.empty()) {
        ReadSiblingSettings(siblingConfig_, folder);
        settings = siblingConfig_.siblingSettingsFile;
    }
    accounts_ = std::make_unique<TAccounts>(data_->skills, siblingConfig_.ResolvePath(siblingConfig_.characterXmlDir),
                                            settings, clock_);
    accounts_->messages = &messages_;
}

void TSession::LoadRoster()
{
    accounts_->LoadIfPresent();
}

void TSession::ReloadRoster()
{
    // Accounts and pilots added in the roster since the start join; every known pilot's files are
    // read again.
    const bool first = accounts_->Empty();
    accounts_->LoadIfPresent();
    if (!first)
        accounts_->ReloadCharacters();
}

TCharacter* TSession::FindPilot(std::string_view name) const
{
    return accounts_->FindCharacterAnywhere(name);
}

TOwnCharacters& TSession::OwnCharacters()
{
    if (!own_) {
        const TModuleList& modules = data_->modules;
        own_ = std::make_unique<TOwnCharacters>(
            paths_.PlayerFile("characters"), data_->skills,
            [&modules](std::string_view name) -> const TModule* {
                const TModule* m = modules.Find(name);
                return m && m->typeSlot == kSlotImplant ? m : nullptr;
            },
            clock_);
    }
    // Their skills are the data's: read once the data is in.
    if (!ownLoaded_ && data_->skills.Count() > 0) {
        ownLoaded_ = true;
        for (const std::string& problem : own_->Load())
            messages_.Message(Format(kOwnCharacterUnread, problem), TMessageKind::Warning);
    }
    return *own_;
}

TCharacter* TSession::AllSkillsCharacter(int level)
{
    if (level < 0 || level > 5)
        return nullptr;
    auto& c = allSkills_[static_cast<size_t>(level)];
    if (!c)
        c = MakeAllSkillsCharacter(data_->skills, level, clock_);
    return c.get();
}

std::vector<TCharacterChoice> TSession::CharacterList()
{
    std::vector<TCharacterChoice> list{{"no skills", nullptr, false, -1}};
    for (int level = 0; level <= 5; ++level)
        list.push_back({Format("all skills %d", level), AllSkillsCharacter(level), false, level});
    for (const TCharacterListEntry& e : CharacterListEntries(accounts_.get()))
        if (e.character)
            list.push_back({e.caption, e.character, true, -1});
    for (const auto& c : OwnCharacters().All())
        list.push_back({c->name, c.get(), false, -1, true});
    return list;
}

int TSession::RosterEntryCount() const
{
    return static_cast<int>(CharacterListEntries(accounts_.get()).size());
}

TLoadSetupResult TSession::LoadSetup(TFit& fit, const std::filesystem::path& file)
{
    TLoadSetupResult r = LoadSetupFile(fit, file, data_->ships, data_->modules);
    if (r.code == kResultOk && !r.complete)
        messages_.Message(Format(kSetupIncomplete, file.filename().string()), TMessageKind::Warning);
    if (!r.leftOut.empty())
        messages_.Message(Format(kSetupLeftOut, file.filename().string(), JoinLeftOut(r.leftOut)),
                          TMessageKind::Warning);
    return r;
}

void TSession::ReadConfig(int screenWidth, int screenHeight)
{
    config_.Read(TIniFile(ConfigFile()), screenWidth, screenHeight);
}

bool TSession::WriteConfig(bool maximized, const TWindowRect& window)
{
    TIniFile ini(ConfigFile());
    config_.Write(ini, maximized, window);
    std::string why;
    if (ini.UpdateFile(&why))
        return true;
    messages_.Message(Format(kCannotWriteFile, "config.dat", why), TMessageKind::Error);
    return false;
}

void TSession::LoadFavourites()
{
    favourites_->LoadFavourites(data_->modules, data_->ships);
}

void TSession::LoadStyles(const TFontDesc& windowFont)
{
    styles_.LoadStyles(paths_.UserFile("styles.dat"));
    styles_.EnsureDefaultStyles(windowFont);
}

void TSession::WriteLog(std::string_view text)
{
    if (runLog_->WriteLog(text) || logFailureShown_)
        return;
    logFailureShown_ = true;
    messages_.Message(Format(kCannotWriteFile, "keelhaven.log", paths_.WritableDir().string()), TMessageKind::Warning);
}

std::string FindRosterkeepFolder(Registry& registry, const AppPaths& paths)
{
    TQorintegrator qor(registry, nullptr, nullptr);
    qor.BuildMenu(nullptr, "", paths.UserFile("config.dat").string(), false, "");
    return qor.RosterkeepFolder();
}

} // namespace kh

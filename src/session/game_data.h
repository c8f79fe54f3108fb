#pragma once

#include "common/app_paths.h"
#include "common/clock.h"
#include "common/messages.h"
#include "data/master.h"
#include "data/module.h"
#include "data/ship.h"
#include "data/skills.h"
#include "dogma/dogma_data.h"
#include "rules/skill_effects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// What the load steps tell the person watching: status texts, progress and timed log lines. The
// window shows them; the headless program leaves them out. Problems the user must see (a missing
// or damaged data file, a file that cannot be written) go to the run's message sink.
class TLoadReporter
{
public:
    explicit TLoadReporter(TMessageSink* messages = nullptr) : messages_(messages) {}
    virtual ~TLoadReporter() = default;
    virtual void ShowStatus(std::string_view) {}
    virtual void ShowProgress(std::string_view, int, int) {}
    virtual void WriteLog(std::string_view) {}
    void Critical(std::string_view text)
    {
        if (messages_)
            messages_->Message(text, TMessageKind::Error);
    }

private:
    TMessageSink* messages_;
};

inline constexpr std::string_view kCriticalNotFound = "critical: %s not found!";
inline constexpr std::string_view kDamagedDataFile = "damaged data file: %s (%s)";
inline constexpr std::string_view kCannotWriteFile = "cannot write %s (%s)";

// The reference data: read once at start and never changed during the run.
class TGameData
{
public:
    TGameData();

    TBaseSkillSet skills;
    TShipList ships;
    TModuleList modules;
    TModuleList templates;
    TMasterProcessor master;
    TEffects effects;
    // Names of the ships the master rules removed, in list order.
    std::vector<std::string> excludedShips;
    // The game's own rules (data/dogma.bin), when the data folder has them; none for data in the
    // classic format.
    std::unique_ptr<TDogmaData> gameRules;
    // The data files found missing or damaged, each as reported: the data is not what the folder
    // should hold (keelhaven-cli refuses to compute on it).
    std::vector<std::string> faults;
    void Fault(TLoadReporter& r, const std::string& text);

    // Each step reads its file from the data folder and reports a missing or damaged file; the
    // result tells whether anything was read.
    bool LoadMaster(const AppPaths& paths, TLoadReporter& r);
    bool LoadModules(const AppPaths& paths, TLoadReporter& r);
    bool LoadSkills(const AppPaths& paths, TLoadReporter& r);
    bool LoadShips(const AppPaths& paths, TLoadReporter& r);
    bool LoadModuleTemplates(const AppPaths& paths, TLoadReporter& r);
    // Reads skillEffects.xml (writing data/attrList.txt) with the skills and modules loaded.
    bool LoadSkillEffects(const AppPaths& paths, TLoadReporter& r);
    // Attaches the ship-type effects to the module types they apply to.
    void LinkEffects();
    // Reads the table of the game's rules when the data folder has one; a damaged table is
    // reported and left out.
    bool LoadGameRules(const AppPaths& paths, TLoadReporter& r);

    TGameData(const TGameData&) = delete;
    TGameData& operator=(const TGameData&) = delete;
};

// The data steps of the start-up sequence, in order, each with its status text and a timed log
// line ("master load in 00.123").
void RunDataLoadSteps(TGameData& data, const AppPaths& paths, TLoadReporter& r, const Clock& clock);

// The elapsed time of a step as the log shows it: seconds and milliseconds ("ss.zzz").
std::string FormatStepTime(TDateTime start, TDateTime end);

// Writes lines to a file of the program, reporting a failure.
void WriteReportFile(const std::filesystem::path& file, const std::vector<std::string>& lines, TLoadReporter& r);

} // namespace kh

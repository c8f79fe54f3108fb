#pragma once

#include "common/clock.h"
#include "common/keyed_list.h"
#include "common/messages.h"
#include "data/module.h"
#include "data/ship.h"
#include "data/skills.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

class TCharacter;
class TAccount;
class TQueue;
struct TQueueItem;

// A character loading error, raised with a bracketed context in front.
class ECharacterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The five attributes, in the order the character files give them.
struct TAttributes
{
    int32_t intelligence = 0;
    int32_t willpower = 0;
    int32_t perception = 0;
    int32_t charisma = 0;
    int32_t memory = 0;

    // The attribute a kind selects; -1 for "none".
    int32_t Get(TAttributeKind kind) const;
};

// Attribute and implant values read from files are held to this range before any arithmetic: no
// pilot comes near it, and a damaged file cannot overflow the training-time computation.
inline constexpr int32_t kAttributeLimit = 1000;
inline int32_t ClampAttribute(int64_t v)
{
    return static_cast<int32_t>(v < -kAttributeLimit ? -kAttributeLimit : v > kAttributeLimit ? kAttributeLimit : v);
}

// Skill points a level needs: 250 x rank x 2^(2.5 (level - 1)), rounded; 0 for level <= 0.
int32_t SkillPointsForLevel(int level, int rank);

// One skill as a character has it (also a planned queue entry).
class TSkill
{
public:
    const TBaseSkill* base = nullptr;
    int32_t skillPoints = 0;
    TCharacter* character = nullptr;
    int32_t fromLevel = -1;
    int32_t toLevel = -1;

    // -1 without a base skill, else 0..5.
    int Level() const;
    // Points of a level (-1: the current level) at this skill's rank.
    int32_t SkillPointsFor(int level) const;
    std::string BaseName() const;
};

// A character's skills, keyed by skill name (case-insensitive).
class TSkillSet : public TKeyedList<TSkill>
{
public:
    TCharacter* character = nullptr;
    const TBaseSkillSet* baseSkills = nullptr;

    TSkill* FindSkill(std::string_view name) const;
    // Adds (or, without forceNew, updates) the skill of a known skill type; none when unknown.
    TSkill* AddSkill(std::string_view name, int32_t skillPoints, bool forceNew = false);
};

struct TRequirementCheck
{
    bool allMet = false;
    bool anyMet = false;
};

// A pilot: attributes, implants, trained skills and the skill in training.
class TCharacter
{
public:
    explicit TCharacter(const TBaseSkillSet& baseSkills, const Clock& clock = SystemClock::Instance());
    ~TCharacter();
    TCharacter(const TCharacter&) = delete;
    TCharacter& operator=(const TCharacter&) = delete;

    TSkill* trainingSkill = nullptr;
    std::string name;
    std::string race, bloodline, gender, corporationName;
    TAttributes implants;
    // The implants in the pilot's head (the game's ten slots, one each): a fit without implants of
    // its own is computed with these.
    std::vector<const TModule*> implantItems;
    TAttributes baseAttributes;
    TSkillSet skills;
    TAccount* account = nullptr;
    int64_t balance = 0;
    int32_t totalSP = 0;
    int32_t characterID = 0;
    TDateTime lastUpdate = 0;
    std::string sheetFile, trainingFile;
    // Whether a sheet or training file without an update time is stamped with one and written back
    // (a roster's files once; not the files a command was given).
    bool stampFiles = true;
    int32_t trainingToLevel = 0;
    bool visible = true;
    std::string trainingEndText;
    TDateTime trainingEnd = 0;
    int32_t implantCacheTime = -1, sheetCacheTime = -1, trainingCacheTime = -1;
    TDateTime manualImplantExpiration = -1;
    bool valid = true;
    std::string portraitFile;
    std::unique_ptr<TQueue> queue;
    // Messages the user must see while the character's files are read.
    TMessageSink* messages = nullptr;

    // What went wrong reading a pilot's files: a warning, the program carries on without it.
    void Message(std::string_view text, TMessageKind kind = TMessageKind::Warning) const
    {
        if (messages)
            messages->Message(text, kind);
    }

    // The training queue.
    uint16_t Enqueue(TQueueItem* entry, int targetLevel, int position);
    TQueueItem* AddToQueue(std::string_view skillName, int targetLevel, int position);
    bool QueuedTo(std::string_view skillName, int level, int* reached = nullptr) const;
    bool AddPrerequisites(const TRequiredSkills& requirements);
    void RebuildQueue();
    void PruneQueue();
    // Seconds to train a queue entry, with the learning skills queued before it; -1 unknown.
    double EntrySeconds(const TQueueItem& entry) const;

    // Applies a character sheet or training file; see the sheet reader.
    void ApplySheet(std::string_view xml, bool isTraining);
    void LoadFiles();
    void ReloadFiles();

    int SkillLevel(std::string_view skillName) const;
    int LearningLevel() const;
    TAttributes EffectiveAttributes() const;
    // Whether the skill is trained to at least `level`; `found` gets the level (0 when absent).
    bool HasSkillAt(std::string_view skillName, int level, int* found = nullptr) const;

    // Seconds to train from `fromSP` to `toLevel`; -1 when the rate is undefined.
    double TrainingSeconds(const TSkill& skill, double fromSP, int toLevel, int learning,
                           const TAttributes& attrs) const;
    // Points the skill has when `seconds` remain until it reaches `level`; -1 when undefined.
    int64_t SkillPointsAt(const TSkill& skill, int learning, const TAttributes& attrs, int level, double seconds) const;
    double SecondsToLevel(const TSkill& skill, int target) const;
    void SetTraining(std::string_view skillName);
    void SetTrainingEnd(std::string_view text, int toLevel);
    int64_t CurrentTrainingSP() const;
    int64_t TotalSkillPoints() const;

    TRequirementCheck CanFly(const TShip* ship) const;
    TRequirementCheck CanUse(const TModule* module) const;

    const Clock& clock() const { return clock_; }
    const TBaseSkillSet& baseSkills() const { return *skills.baseSkills; }

private:
    const Clock& clock_;
};

// Whole part of (a - 2) x f == a gives a - 2, else (a - 1), else a: the value before learning.
int32_t UnlearnedAttribute(int32_t a, int learning);
// Skill points per minute for attributes and a learning level; < 0 when undefined.
double TrainingRate(const TBaseSkill& skill, const TAttributes& attrs, int learning);
// Whole days x 86400 + hours x 3600 + minutes x 60 + seconds of a date-time.
int64_t DateTimeSeconds(TDateTime dt);

// A character with every skill type trained to one level (0 to 5), to see a fit at its best or
// with no skills at all.
std::unique_ptr<TCharacter> MakeAllSkillsCharacter(const TBaseSkillSet& baseSkills, int level,
                                                   const Clock& clock = SystemClock::Instance());

} // namespace kh

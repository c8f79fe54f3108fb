#pragma once

#include "characters/character.h"
#include "common/ini_file.h"

#include <memory>
#include <string>

namespace kh {

inline constexpr uint16_t kResultSkillAtLevel5 = 501;

// One planned training: a skill from a level to a level, and why it is needed.
struct TQueueItem
{
    TCharacter* character = nullptr;
    // The planned skill. The entry owns it, except for the entry of the skill in training,
    // which refers to the character's own skill.
    TSkill* skill = nullptr;
    std::unique_ptr<TSkill> ownSkill;
    bool isPrerequisite = false;
    bool hasPrerequisites = false;
    std::string reason;

    std::string Name() const { return skill && skill->base ? skill->base->name : std::string(); }
    int From() const { return skill ? skill->fromLevel : -1; }
    int To() const { return skill ? skill->toLevel : -1; }
};

// A character's training queue: skill names with their entries, in training order.
class TQueue : public TKeyedList<TQueueItem>
{
public:
    TQueue(TCharacter* character, const TBaseSkillSet* baseSkills) : character_(character), baseSkills_(baseSkills) {}

    bool changed = false;

    // The entry of that skill reaching the highest level (the first of equals), or none.
    TQueueItem* FindQueued(std::string_view name) const;
    TQueueItem* NewQueued(std::string_view name, int32_t skillPoints, bool forceNew);
    // The planned queue of the character's "skillqueue.NAME" section.
    void ReadQueue(const TIniFile& settings);

    TCharacter* character() const { return character_; }

private:
    TCharacter* character_;
    const TBaseSkillSet* baseSkills_;
};

// days/hours/minutes/seconds in one of four styles.
std::string FormatDuration(int style, double seconds);

} // namespace kh

#pragma once

// A character's skill levels as the skills editor changes them: levels set one skill, a group or
// all at a time, the prerequisites a raise leaves untrained, and every change a step to undo.

#include "characters/character.h"
#include "characters/skill_import.h"

#include <map>
#include <vector>

namespace kh {

class TSkillLevelsEdit
{
public:
    // Starts from the character's levels.
    explicit TSkillLevelsEdit(const TCharacter& character);

    int Level(const TBaseSkill* skill) const;
    // The prerequisites (and theirs) that would stay below what they must be with `skill` at
    // `level`, each at the level it needs, prerequisites of prerequisites first.
    std::vector<TSkillLevel> MissingPrerequisites(const TBaseSkill* skill, int level) const;
    // Sets the levels given (0 to 5), one step of the undo history; false when none changed.
    bool Set(const std::vector<TSkillLevel>& levels);
    bool CanUndo() const { return !history_.empty(); }
    // Goes back a step; false when there is none.
    bool Undo();
    int64_t TotalSkillPoints() const;
    // Every skill type at its level.
    std::vector<TSkillLevel> Levels() const;

private:
    const TBaseSkillSet& skills_;
    std::map<const TBaseSkill*, int> levels_;
    std::vector<std::map<const TBaseSkill*, int>> history_;
};

} // namespace kh

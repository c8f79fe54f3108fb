#include "characters/skill_editing.h"

#include "common/numbers.h"

#include <algorithm>

namespace kh {

TSkillLevelsEdit::TSkillLevelsEdit(const TCharacter& character) : skills_(character.baseSkills())
{
    for (const auto& e : skills_)
        levels_[e.object] = std::max(character.SkillLevel(e.object->name), 0);
}

int TSkillLevelsEdit::Level(const TBaseSkill* skill) const
{
    const auto it = levels_.find(skill);
    return it == levels_.end() ? 0 : it->second;
}

std::vector<TSkillLevel> TSkillLevelsEdit::MissingPrerequisites(const TBaseSkill* skill, int level) const
{
    std::vector<TSkillLevel> out;
    if (!skill || level <= 0)
        return out;
    // Depth first, each prerequisite once at the highest level asked of it; a cycle in the data
    // ends at a skill already on the way.
    std::map<const TBaseSkill*, int> needed;
    std::vector<const TBaseSkill*> order, path;
    auto visit = [&](auto&& self, const TBaseSkill* s) -> void {
        if (std::find(path.begin(), path.end(), s) != path.end())
            return;
        path.push_back(s);
        for (const TRequiredSkill& r : s->requiredSkills) {
            const int want = std::clamp(StrToIntDef(r.Level(), 0), 0, 5);
            if (!r.skill || want <= 0)
                continue;
            self(self, r.skill);
            if (Level(r.skill) < want && want > needed[r.skill]) {
                if (needed[r.skill] == 0)
                    order.push_back(r.skill);
                needed[r.skill] = want;
            }
        }
        path.pop_back();
    };
    visit(visit, skill);
    for (const TBaseSkill* s : order)
        out.push_back({s, needed[s]});
    return out;
}

bool TSkillLevelsEdit::Set(const std::vector<TSkillLevel>& levels)
{
    std::map<const TBaseSkill*, int> next = levels_;
    for (const TSkillLevel& l : levels)
        if (l.skill)
            next[l.skill] = std::clamp(l.level, 0, 5);
    if (next == levels_)
        return false;
    history_.push_back(std::move(levels_));
    levels_ = std::move(next);
    return true;
}

bool TSkillLevelsEdit::Undo()
{
    if (history_.empty())
        return false;
    levels_ = std::move(history_.back());
    history_.pop_back();
    return true;
}

int64_t TSkillLevelsEdit::TotalSkillPoints() const
{
    int64_t total = 0;
    for (const auto& [skill, level] : levels_)
        total += SkillPointsForLevel(level, skill->rank);
    return total;
}

std::vector<TSkillLevel> TSkillLevelsEdit::Levels() const
{
    std::vector<TSkillLevel> out;
    for (const auto& [skill, level] : levels_)
        out.push_back({skill, level});
    return out;
}

} // namespace kh

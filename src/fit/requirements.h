#pragma once

#include "characters/character.h"
#include "fit/fit.h"

#include <string>
#include <vector>

namespace kh {

// One row of the skill-requirements view.
struct TRequirementRow
{
    std::string skill;
    int from = -1;
    int to = -1;
    std::string duration;
    double seconds = 0; // -1 unknown, below -1 training finished
    std::string reason;
    std::string style; // "helper", "hashelper" or "normal"
};

struct TRequirementView
{
    std::vector<TRequirementRow> rows;
    std::string total;
};

inline constexpr std::string_view kNoCharacterSelected = "no character selected";
inline constexpr std::string_view kNoRequiredSkills = "no required skills";

// Fills the character's queue with what the fit needs and returns what the view shows.
TRequirementView BuildRequirementQueue(TCharacter* character, const TFit& fit);
// The same for several fits at once (what a doctrine needs): each skill once, at the highest level
// any of them needs.
TRequirementView BuildRequirementQueue(TCharacter* character, const std::vector<const TFit*>& fits);
// The training plan the game imports: a line a level still to train ("Gunnery 4", "Gunnery 5"), in
// the order of the rows (prerequisites before what needs them).
std::string SkillPlanText(const TRequirementView& view);
// The rows and total line of a character's queue (rebuilt first).
TRequirementView ShowRequirementQueue(TCharacter* character);

} // namespace kh

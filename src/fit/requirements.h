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
// The rows and total line of a character's queue (rebuilt first).
TRequirementView ShowRequirementQueue(TCharacter* character);

} // namespace kh

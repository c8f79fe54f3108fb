#pragma once

#include "data/skills.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace kh {

// The required-skill elements of module and ship data: "requiredSkillN" names a skill and
// "requiredSkillNLevel" (which must come after it) adds "name=level" to `target` with the skill
// type attached. A level of "0" or an empty text adds nothing. `names` holds the skill names
// seen so far for the current object (keys lower-cased).
void ApplyRequiredSkill(std::string_view name, std::string_view text,
                        std::unordered_map<std::string, std::string>& names, TRequiredSkills& target,
                        const TBaseSkillSet* skills);

} // namespace kh

#pragma once

// Skills as players exchange them: the game's skill list text ("Gunnery 5" or "Gunnery V", a skill
// a line, as the game and skill planners copy it) and the game's web interface's JSON of a
// character's skills.

#include "data/skills.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

class TCharacter;

// A skill at a level (0 to 5).
struct TSkillLevel
{
    const TBaseSkill* skill = nullptr;
    int level = 0;
};

// What a skill source held: its skills at their levels, what it named that the program does not
// know (each with where it stood), and why it was refused (empty when it was read). A refused
// source gives no skills.
struct TSkillImport
{
    std::vector<TSkillLevel> skills;
    std::vector<std::string> unknown;
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Skill sources larger than this are refused before they are read: a pilot's every skill takes a
// few kilobytes.
inline constexpr size_t kMostSkillSourceBytes = 4u << 20;

enum class TSkillSource
{
    Text,
    Json,
    Sheet // the character sheets of the sibling application
};
// What a source is, by its first character that is not a blank or a byte-order mark (a brace or
// bracket: JSON; an angle bracket: XML).
TSkillSource DetectSkillSource(std::string_view text);

// The skill list text: "Skill Name 5" or "Skill Name V" a line (blank lines and lines starting
// with "#" passed over). A level outside 0 to 5, a skill given twice or a control character
// refuses the whole list, with the line and why; a line naming no skill the program knows, or
// without a level, is listed as unknown.
TSkillImport ReadSkillText(std::string_view text, const TBaseSkillSet& skills);
// The game's JSON of a character's skills: an object with `skills` (objects with `skill_id`,
// `active_skill_level`, `trained_skill_level` and `skillpoints_in_skill`, all whole numbers),
// `total_sp` and optionally `unallocated_sp`. A field the interface does not give, a value of the
// wrong type or out of range, a skill given twice or a document nested deeper than the
// interface's refuses it, with where and why. The active level is the one a pilot flies with (an
// Alpha clone's may be below the trained). A skill ID the program does not know is listed.
TSkillImport ReadSkillJson(std::string_view text, const TBaseSkillSet& skills);

// Any of the three, told apart by their content (DetectSkillSource); a sheet's skills at the levels
// of their points.
TSkillImport ReadSkills(std::string_view text, const TBaseSkillSet& skills);

// A character's trained skills as the skill list text, by name.
std::string WriteSkillText(const TCharacter& character);

} // namespace kh

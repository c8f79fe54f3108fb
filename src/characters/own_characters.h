#pragma once

// The player's own characters: a file each in a folder of theirs, readable by a person
//
//   [character]
//   name=Ilsa Dorne
//   [implants]
//   Ocular Filter - Basic
//   [skills]
//   Gunnery 5
//
// written whole or not at all. Each is a character like the roster's, its skills at their levels.

#include "characters/character.h"
#include "characters/skill_import.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kh {

inline constexpr std::string_view kOwnCharacterUnread = "a character of yours was not read: %s";

// Why a name cannot be an own character's ("" when it can): empty, longer than 64 characters, a
// control character, a slash, or the name of one of the list's own entries ("no skills",
// "all skills 3").
std::string CharacterNameProblem(std::string_view name);

// A character's file text.
std::string WriteOwnCharacter(const TCharacter& character);
// Reads a character's file into a fresh character; false with "line N: why" when it is not one.
// `implantByName` finds an implant of the data by its name (none: unknown, reported).
bool ReadOwnCharacter(std::string_view text, TCharacter& into,
                      const std::function<const TModule*(std::string_view)>& implantByName, std::string* why);

// Sets a character's skills: those given at their levels, every other at level 0 (the skill
// points of a level, no training under way).
void SetSkillLevels(TCharacter& character, const std::vector<TSkillLevel>& levels);
// Every skill type at one level.
void SetAllSkillLevels(TCharacter& character, int level);
// Puts an implant into the pilot's head, in place of one of its slot.
void PutImplant(TCharacter& character, const TModule* implant);

class TOwnCharacters
{
public:
    TOwnCharacters(std::filesystem::path folder, const TBaseSkillSet& skills,
                   std::function<const TModule*(std::string_view)> implantByName,
                   const Clock& clock = SystemClock::Instance());

    // Reads every character file of the folder, in the order of their names; a file that is no
    // character is passed over, named with why in the list returned.
    std::vector<std::string> Load();
    const std::vector<std::unique_ptr<TCharacter>>& All() const { return characters_; }
    // One of them by name, compared without case; none when there is none.
    TCharacter* Find(std::string_view name) const;

    // A new character, saved: empty (every skill at 0), every skill at `allLevel` (0..5), or as a
    // copy of another (its skills and implants). None, with why, when the name is taken or is no
    // name (CharacterNameProblem) or the file cannot be written.
    TCharacter* Create(std::string_view name, int allLevel, const TCharacter* copyOf, std::string* why);
    // Writes a character's file again (after its skills or implants changed); false with why (the
    // file as it was).
    bool Save(const TCharacter& character, std::string* why);
    // A new name, its file renamed with it; false with why (nothing changed).
    bool Rename(TCharacter& character, std::string_view name, std::string* why);
    // Deletes a character and its file; false with why.
    bool Remove(const TCharacter& character, std::string* why);

private:
    std::filesystem::path FileOf(const TCharacter& character) const;
    std::filesystem::path FreshFile(std::string_view name) const;

    std::filesystem::path folder_;
    const TBaseSkillSet& skills_;
    std::function<const TModule*(std::string_view)> implantByName_;
    const Clock& clock_;
    std::vector<std::unique_ptr<TCharacter>> characters_;
    std::vector<std::filesystem::path> files_; // each character's file, by index
};

} // namespace kh

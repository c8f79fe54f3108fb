#pragma once

#include "characters/sheet_writer.h"
#include "data/element_node.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh {

// The skill being collected while a character file is scanned.
struct TSkillRec
{
    std::string name;
    int32_t typeID = 0;
    int32_t groupID = 0;
    int32_t rank = 0;
    int32_t flag = 0;
    int32_t skillpoints = 0;
    int32_t level = 0;
    bool pending = false;
    bool inTraining = false;
    int32_t trainingToLevel = 0;
    int32_t destinationSP = 0;
    std::string trainingStartTime;
    std::string trainingEndTime;
    int32_t characterID = 0;
};

// "Not your Character" marks a sheet that belongs to someone else.
inline constexpr std::string_view kNotYourCharacter = "<error>Not your Character</error>";
inline constexpr std::string_view kUnknownSkillMessage = "unknown skill in character XML: ";
inline constexpr std::string_view kInvalidCharacterId = "invalid character ID";
inline constexpr std::string_view kInvalidDateString = "invalid date string";
// A training level outside 0..5: the training record is damaged and ignored.
inline constexpr std::string_view kDamagedTrainingLevel = "damaged value: trainingToLevel %d";
inline constexpr std::string_view kNoPathData = "error: PathParser has no data!";
// The context of an error while loading a character's files: the step it failed in and its text.
inline constexpr std::string_view kLoadSkillsError = "[loadSkills#%d] %s";

// Replaces every character that is not a letter, digit or blank by a blank.
std::string CleanSkillName(std::string_view name);
// The tolerant compact date-time reading of character files: "", "0" and "-1" give 0; a text that
// is no valid date gives 0 and `valid` false.
double ReadSheetDateTime(std::string_view text, bool& valid);

} // namespace kh

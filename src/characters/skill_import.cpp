#include "characters/skill_import.h"

#include "characters/character.h"
#include "common/json.h"
#include "common/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace kh {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutMark(std::string_view text)
{
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

std::string TooLarge(size_t bytes)
{
    return "the source holds " + std::to_string(bytes) + " bytes: a skill list is at most " +
           std::to_string(kMostSkillSourceBytes) + " (a pilot's every skill takes a few thousand)";
}

// A level as the lists write it: 0 to 5 in digits or I to V in Roman numerals. -2: no level at
// all (a word); -1: a number that is no level.
int LevelOf(std::string_view word)
{
    static const char* const kRoman[] = {"I", "II", "III", "IV", "V"};
    for (int i = 0; i < 5; ++i)
        if (SameText(word, kRoman[i]))
            return i + 1;
    const bool number = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+';
    });
    if (!number)
        return -2;
    return word.size() == 1 && word[0] >= '0' && word[0] <= '5' ? word[0] - '0' : -1;
}

} // namespace

TSkillSource DetectSkillSource(std::string_view text)
{
    text = WithoutMark(text);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return TSkillSource::Text;
    return text[first] == '{' || text[first] == '[' ? TSkillSource::Json
           : text[first] == '<'                     ? TSkillSource::Sheet
                                                    : TSkillSource::Text;
}

TSkillImport ReadSkillText(std::string_view text, const TBaseSkillSet& skills)
{
    TSkillImport out;
    if (text.size() > kMostSkillSourceBytes) {
        out.error = TooLarge(text.size());
        return out;
    }
    std::map<const TBaseSkill*, size_t> seenOn;
    const std::vector<std::string> lines = SplitLines(WithoutMark(text));
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string where = "line " + std::to_string(n + 1);
        std::string line = lines[n];
        std::replace(line.begin(), line.end(), '\t', ' ');
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        auto refuse = [&](const std::string& why) {
            out.skills.clear();
            out.unknown.clear();
            out.error = where + ": " + why;
            return out;
        };
        if (HasControlCharacter(line))
            return refuse("a control character in \"" + line + "\" (a line is a skill's name and its level)");
        const size_t space = line.find_last_of(' ');
        const int level = space == std::string::npos ? -2 : LevelOf(std::string_view(line).substr(space + 1));
        if (level == -1)
            return refuse("\"" + line + "\": a level is 0 to 5 (or I to V)");
        if (level == -2) {
            out.unknown.push_back(where + ": \"" + line + "\" (no level)");
            continue;
        }
        const std::string name = Trim(line.substr(0, space));
        const TBaseSkill* skill = skills.FindSkill(name);
        if (!skill) {
            out.unknown.push_back(where + ": \"" + line + "\"");
            continue;
        }
        if (const auto [at, fresh] = seenOn.emplace(skill, n + 1); !fresh)
            return refuse(skill->name + " is given twice (first on line " + std::to_string(at->second) + ")");
        out.skills.push_back({skill, level});
    }
    return out;
}

TSkillImport ReadSkillJson(std::string_view text, const TBaseSkillSet& skills)
{
    using nlohmann::json;
    TSkillImport out;
    auto refuse = [&](const std::string& why) {
        out.skills.clear();
        out.unknown.clear();
        out.error = why;
        return out;
    };
    if (text.size() > kMostSkillSourceBytes)
        return refuse(TooLarge(text.size()));
    text = WithoutMark(text);
    // The interface's answer is an object of an array of objects: nothing deeper is read.
    if (const std::optional<size_t> deep = DeeperThan(text, 3))
        return refuse("nested deeper than the game's skills are (byte " + std::to_string(*deep + 1) + ")");
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return refuse("not JSON: " + std::string(e.what()));
    }
    if (!doc.is_object())
        return refuse("not the game's skills: an object with \"skills\" and \"total_sp\" is");
    auto wholeNumber = [](const json& v) { return v.is_number_integer() || v.is_number_unsigned(); };
    for (const auto& [key, value] : doc.items()) {
        if (key != "skills" && key != "total_sp" && key != "unallocated_sp")
            return refuse("unknown field \"" + key + "\" (the game's skills have skills, total_sp and unallocated_sp)");
        if (key != "skills" && (!wholeNumber(value) || value.get<int64_t>() < 0))
            return refuse(key + ": not a whole number of skill points");
    }
    if (!doc.contains("skills") || !doc["skills"].is_array())
        return refuse("skills: not a list of skills");
    std::map<int64_t, size_t> seenAt;
    const json& list = doc["skills"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "skills[" + std::to_string(i) + "]";
        const json& s = list[i];
        if (!s.is_object())
            return refuse(where + ": not a skill (an object)");
        static const char* const kFields[] = {"skill_id", "active_skill_level", "trained_skill_level",
                                              "skillpoints_in_skill"};
        for (const auto& [key, value] : s.items()) {
            if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields))
                return refuse(where + ": unknown field \"" + key + "\"");
            if (!wholeNumber(value))
                return refuse(where + "." + key + ": not a whole number");
        }
        for (const char* field : kFields)
            if (!s.contains(field))
                return refuse(where + ": no " + field);
        const int64_t id = s["skill_id"].get<int64_t>();
        for (const char* field : {"active_skill_level", "trained_skill_level"})
            if (const int64_t level = s[field].get<int64_t>(); level < 0 || level > 5)
                return refuse(where + "." + field + ": " + std::to_string(level) + " is not a level (0 to 5)");
        if (s["skillpoints_in_skill"].get<int64_t>() < 0)
            return refuse(where + ".skillpoints_in_skill: below 0");
        if (const auto [at, fresh] = seenAt.emplace(id, i); !fresh)
            return refuse(where + ": skill " + std::to_string(id) + " is given twice (first at skills[" +
                          std::to_string(at->second) + "])");
        const std::string name = id > 0 && id <= INT32_MAX ? skills.NameOfTypeID(static_cast<int32_t>(id)) : "";
        const TBaseSkill* skill = name.empty() ? nullptr : skills.FindSkill(name);
        if (!skill) {
            out.unknown.push_back(where + ": skill_id " + std::to_string(id));
            continue;
        }
        out.skills.push_back({skill, static_cast<int>(s["active_skill_level"].get<int64_t>())});
    }
    return out;
}

TSkillImport ReadSkills(std::string_view text, const TBaseSkillSet& skills)
{
    switch (DetectSkillSource(text)) {
    case TSkillSource::Json:
        return ReadSkillJson(text, skills);
    case TSkillSource::Text:
        return ReadSkillText(text, skills);
    case TSkillSource::Sheet:
        break;
    }
    TSkillImport out;
    if (text.size() > kMostSkillSourceBytes) {
        out.error = TooLarge(text.size());
        return out;
    }
    TCharacter sheet(skills);
    sheet.stampFiles = false;
    try {
        sheet.ApplySheet(text, false);
    } catch (const std::exception& e) {
        out.error = std::string("not a character sheet: ") + e.what();
        return out;
    }
    for (size_t i = 0; i < sheet.skills.Count(); ++i)
        if (const TSkill* s = sheet.skills[i]; s && s->base)
            out.skills.push_back({s->base, s->Level()});
    return out;
}

std::string WriteSkillText(const TCharacter& character)
{
    std::vector<std::pair<std::string, int>> trained;
    for (size_t i = 0; i < character.skills.Count(); ++i)
        if (const TSkill* s = character.skills[i]; s && s->base && s->Level() > 0)
            trained.emplace_back(s->base->name, s->Level());
    std::sort(trained.begin(), trained.end());
    std::string out;
    for (const auto& [name, level] : trained)
        out += name + " " + std::to_string(level) + "\n";
    return out;
}

} // namespace kh

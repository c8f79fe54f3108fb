/*
 * Keeps the player's own characters in memory and on disk in step. WriteOwnCharacter turns a
 * character into text and ReadOwnCharacter turns text back, with the level and implant helpers
 * doing the filling in. TOwnCharacters holds two lists, characters_ and files_, in which one index
 * stands for a character and its file, so they grow and shrink together. Load fills both from the
 * folder; Create and Rename write the file first and touch the lists only once that worked. A
 * character handed out belongs to the list and lives until Remove or the next Load.
 */
#include "characters/own_characters.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace kh {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMostNameLength = 64;
constexpr std::string_view kFileExtension = ".character";
// A pilot made today starts at these attributes (intelligence, willpower, perception, charisma,
// memory), for training times until the player gives theirs.
constexpr TAttributes kStartingAttributes{20, 20, 20, 19, 20};

// The order here is the order ReadOwnCharacter assigns the five parts in; change both together or
// saved files read back with their attributes swapped.
std::string AttributesText(const TAttributes& a)
{
    return std::to_string(a.intelligence) + "," + std::to_string(a.willpower) + "," + std::to_string(a.perception) +
           "," + std::to_string(a.charisma) + "," + std::to_string(a.memory);
}

} // namespace

std::string CharacterNameProblem(std::string_view name)
{
    // The trimmed name is judged because that is what gets stored: "  Ilsa " counts as "Ilsa", and
    // a name of blanks alone as empty.
    const std::string trimmed = Trim(name);
    if (trimmed.empty())
        return "a character needs a name";
    if (trimmed.size() > kMostNameLength)
        return "a character's name is at most " + std::to_string(kMostNameLength) + " characters";
    // The name is written on a single name= line, which a line break would split in two.
    if (HasControlCharacter(trimmed) || trimmed.find_first_of("/\\") != std::string::npos)
        return "a character's name cannot hold control characters or slashes";
    if (SameText(trimmed, "no skills"))
        return "\"no skills\" is the list's own entry";
    // Only the levels 0 to 5 are taken by the list: "all skills 3" is refused in any case of
    // letters, "all skills 6" is allowed.
    for (int level = 0; level <= 5; ++level)
        if (SameText(trimmed, "all skills " + std::to_string(level)))
            return "\"" + trimmed + "\" is the list's own entry";
    return {};
}

// Two passes: every base skill goes to 0 points first, then the given ones are set over that, so a
// skill left out of the list does not keep its earlier points.
void SetSkillLevels(TCharacter& c, const std::vector<TSkillLevel>& levels)
{
    for (const auto& e : c.baseSkills())
        c.skills.AddSkill(e.object->name, 0);
    // Entries without a skill are skipped and levels outside 0 to 5 are pulled in: 7 counts as 5,
    // -1 as 0. The points depend on the skill's rank as well as the level.
    for (const TSkillLevel& l : levels)
        if (l.skill)
            c.skills.AddSkill(l.skill->name, SkillPointsForLevel(std::clamp(l.level, 0, 5), l.skill->rank));
    c.trainingSkill = nullptr;
    // The total is stored, not worked out when asked for, so it is taken again after the skills
    // changed.
    c.totalSP = static_cast<int32_t>(c.TotalSkillPoints());
}

void SetAllSkillLevels(TCharacter& c, int level)
{
    std::vector<TSkillLevel> all;
    for (const auto& e : c.baseSkills())
        all.push_back({e.object, level});
    SetSkillLevels(c, all);
}

// Implants are told apart by implantness, at most one for each value, in rising order. With 1 and
// 3 in place, a new 2 gives 1, 2, 3, while a new 3 takes the place of the old 3. A null implant
// changes nothing.
void PutImplant(TCharacter& c, const TModule* implant)
{
    if (!implant)
        return;
    std::erase_if(c.implantItems, [&](const TModule* m) { return m->implantness == implant->implantness; });
    c.implantItems.push_back(implant);
    std::sort(c.implantItems.begin(), c.implantItems.end(),
              [](const TModule* a, const TModule* b) { return a->implantness < b->implantness; });
}

std::string WriteOwnCharacter(const TCharacter& c)
{
    std::string out = "# A character of Keelhaven's: its name and attributes, its implants and its skills (a skill\n"
                      "# and its level a line, as the game's skill lists have them).\n[character]\nname=" +
                      c.name + "\nattributes=" + AttributesText(c.baseAttributes) + "\n[implants]\n";
    for (const TModule* m : c.implantItems)
        out += m->typeName + "\n";
    // The skills have to come last: the reader takes every line after [skills] as skill text and
    // looks for no further section.
    out += "[skills]\n" + WriteSkillText(c);
    return out;
}

// Everything is parsed into locals first and `into` is changed only after the last check, so a
// refused file leaves the character as it was.
bool ReadOwnCharacter(std::string_view text, TCharacter& into,
                      const std::function<const TModule*(std::string_view)>& implantByName, std::string* why)
{
    // Returns false so that a refusal is one return statement; `why` may be null.
    auto refuse = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (text.size() > kMostSkillSourceBytes)
        return refuse("larger than a character's file is");
    std::string section;
    std::string name;
    // An attributes line is optional; without one these starting values stay.
    TAttributes attributes = kStartingAttributes;
    std::vector<const TModule*> implants;
    std::string skillLines;
    const std::vector<std::string> lines = SplitLines(text);
    // The skills are read as a skill list is, their lines numbered as in the file.
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = Trim(lines[n]);
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        // From here on the raw line is passed along, comments and brackets included, for
        // ReadSkillText to judge.
        if (section == "skills") {
            skillLines += lines[n] + "\n";
            continue;
        }
        skillLines += "\n";
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            if (section != "character" && section != "implants" && section != "skills")
                return refuse(where + "no section [" + section + "] in a character's file");
            continue;
        }
        if (section == "character") {
            const size_t eq = line.find('=');
            // A line without "=" is all key with an empty value, so a bare "name" is refused as an
            // empty name.
            const std::string key = eq == std::string::npos ? line : Trim(line.substr(0, eq));
            const std::string value = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
            if (key == "name") {
                if (const std::string problem = CharacterNameProblem(value); !problem.empty())
                    return refuse(where + problem);
                name = value;
            } else if (key == "attributes") {
                // Starts with one empty part and adds one at each comma, so a trailing comma
                // counts: "20,20,20,19,20," gives six parts and is refused.
                std::vector<std::string> parts(1);
                for (char ch : value) {
                    if (ch == ',')
                        parts.emplace_back();
                    else
                        parts.back().push_back(ch);
                }
                int32_t* fields[] = {&attributes.intelligence, &attributes.willpower, &attributes.perception,
                                     &attributes.charisma, &attributes.memory};
                if (parts.size() != 5)
                    return refuse(where + "attributes are five whole numbers");
                for (size_t i = 0; i < 5; ++i) {
                    const std::optional<int> v = StrToIntOpt(Trim(parts[i]));
                    if (!v || *v < 0 || *v > 100)
                        return refuse(where + "an attribute is a whole number from 0 to 100");
                    *fields[i] = *v;
                }
            } else {
                return refuse(where + "\"" + line + "\" is no field of a character (name, attributes)");
            }
        } else if (section == "implants") {
            // Calling an empty std::function would throw, so without a lookup each implant line is
            // refused as unknown.
            const TModule* implant = implantByName ? implantByName(line) : nullptr;
            if (!implant)
                return refuse(where + "no implant \"" + line + "\" in the data");
            implants.push_back(implant);
        } else {
            return refuse(where + "a character's file starts with [character]");
        }
    }
    if (name.empty())
        return refuse("no name=... under [character]");
    const TSkillImport skills = ReadSkillText(skillLines, into.baseSkills());
    if (!skills.Ok())
        return refuse(skills.error);
    // One unknown skill refuses the whole file, and only the first is named.
    if (!skills.unknown.empty())
        return refuse(skills.unknown.front() + ": no skill of that name in the data");
    into.name = name;
    into.baseAttributes = attributes;
    into.implantItems.clear();
    // Going through PutImplant keeps one implant to a slot: of two in the file for the same slot,
    // the later stays.
    for (const TModule* m : implants)
        PutImplant(into, m);
    SetSkillLevels(into, skills.skills);
    return true;
}

// The skill set and the clock are held by reference and must outlive this object. Nothing is read
// from the folder until Load.
TOwnCharacters::TOwnCharacters(fs::path folder, const TBaseSkillSet& skills,
                               std::function<const TModule*(std::string_view)> implantByName, const Clock& clock)
    : folder_(std::move(folder)), skills_(skills), implantByName_(std::move(implantByName)), clock_(clock)
{}

std::vector<std::string> TOwnCharacters::Load()
{
    // This destroys the characters of an earlier Load, so pointers to them must not be kept across
    // the call.
    characters_.clear();
    files_.clear();
    std::vector<std::string> problems;
    std::error_code ec;
    std::vector<fs::path> files;
    // A folder that is missing or cannot be opened sets ec and ends the loop at once; the result
    // is an empty list and no problem reported.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kFileExtension && it->is_regular_file(ec))
            files.push_back(it->path());
    // Directory order is unspecified. Sorting makes the list the same each time and decides which
    // of two files with one character name wins: the first by path.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string why;
        const std::optional<std::string> text = ReadFileBytes(file, why, kMostSkillSourceBytes);
        auto c = std::make_unique<TCharacter>(skills_, clock_);
        // `why` is filled by whichever step failed, the file read or the parse.
        if (text && ReadOwnCharacter(*text, *c, implantByName_, &why)) {
            if (!Find(c->name)) {
                characters_.push_back(std::move(c));
                files_.push_back(file);
                continue;
            }
            why = "another file has the character \"" + c->name + "\"";
        }
        problems.push_back(file.string() + ": " + why);
    }
    return problems;
}

TCharacter* TOwnCharacters::Find(std::string_view name) const
{
    for (const auto& c : characters_)
        if (SameText(c->name, Trim(name)))
            return c.get();
    return nullptr;
}

// Looks for the object itself, not its name, so a copy of a listed character is not found. Save
// and Rename take the empty path to mean the character is not one of these.
fs::path TOwnCharacters::FileOf(const TCharacter& character) const
{
    for (size_t i = 0; i < characters_.size(); ++i)
        if (characters_[i].get() == &character)
            return files_[i];
    return {};
}

fs::path TOwnCharacters::FreshFile(std::string_view name) const
{
    // The file is named after the character, with what a file name cannot hold everywhere
    // replaced; a second of one name gets a number.
    std::string stem;
    for (const char c : Trim(name))
        stem +=
            (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' || c == '\'') ? c : '_';
    std::error_code ec;
    fs::path file = folder_ / (stem + std::string(kFileExtension));
    // Names can meet once characters are replaced: "A.B" takes "A_B.character", then "A:B" gets
    // "A_B 2.character". Paths in files_ count as taken even when the file is gone from disk, so
    // two characters never share one.
    for (int n = 2; fs::exists(file, ec) || std::find(files_.begin(), files_.end(), file) != files_.end(); ++n)
        file = folder_ / (stem + " " + std::to_string(n) + std::string(kFileExtension));
    return file;
}

TCharacter* TOwnCharacters::Create(std::string_view name, int allLevel, const TCharacter* copyOf, std::string* why)
{
    if (std::string problem = CharacterNameProblem(name); !problem.empty()) {
        if (why)
            *why = std::move(problem);
        return nullptr;
    }
    if (Find(name)) {
        if (why)
            *why = "there is a character \"" + Trim(name) + "\" already";
        return nullptr;
    }
    auto c = std::make_unique<TCharacter>(skills_, clock_);
    c->name = Trim(name);
    c->baseAttributes = copyOf ? copyOf->baseAttributes : kStartingAttributes;
    if (copyOf) {
        std::vector<TSkillLevel> levels;
        // Levels are copied, not points: what the original has beyond its level is not carried
        // over. Entries without a base skill are left out.
        for (size_t i = 0; i < copyOf->skills.Count(); ++i)
            if (const TSkill* s = copyOf->skills[i]; s && s->base)
                levels.push_back({s->base, s->Level()});
        SetSkillLevels(*c, levels);
        c->implantItems = copyOf->implantItems;
    } else {
        SetAllSkillLevels(*c, std::clamp(allLevel, 0, 5));
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path file = FreshFile(c->name);
    // Written before it joins the lists, so after a failed write the new character is simply
    // dropped.
    if (!WriteFileAtomic(file, WriteOwnCharacter(*c), why))
        return nullptr;
    characters_.push_back(std::move(c));
    files_.push_back(file);
    return characters_.back().get();
}

bool TOwnCharacters::Save(const TCharacter& character, std::string* why)
{
    const fs::path file = FileOf(character);
    if (file.empty()) {
        if (why)
            *why = "\"" + character.name + "\" is no character of your own";
        return false;
    }
    return WriteFileAtomic(file, WriteOwnCharacter(character), why);
}

bool TOwnCharacters::Rename(TCharacter& character, std::string_view name, std::string* why)
{
    auto refuse = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    if (std::string problem = CharacterNameProblem(name); !problem.empty())
        return refuse(std::move(problem));
    // Finding the character itself is no clash, which lets "ilsa" become "Ilsa".
    if (const TCharacter* other = Find(name); other && other != &character)
        return refuse("there is a character \"" + Trim(name) + "\" already");
    const fs::path old = FileOf(character);
    if (old.empty())
        return refuse("\"" + character.name + "\" is no character of your own");
    // The new file is written whole before the old one goes: a failure leaves the old.
    const std::string before = character.name;
    // The text to be written takes its name from the character, so the name changes before the
    // write and is put back if that fails.
    character.name = Trim(name);
    // The old file still exists and is still in files_, so the new path differs from it even for
    // an unchanged name ("Ilsa" moves to "Ilsa 2"). Removing the old path below therefore cannot
    // delete what was just written.
    const fs::path file = FreshFile(character.name);
    if (!WriteFileAtomic(file, WriteOwnCharacter(character), why)) {
        character.name = before;
        return false;
    }
    std::error_code ec;
    fs::remove(old, ec);
    for (size_t i = 0; i < characters_.size(); ++i)
        if (characters_[i].get() == &character)
            files_[i] = file;
    return true;
}

bool TOwnCharacters::Remove(const TCharacter& character, std::string* why)
{
    for (size_t i = 0; i < characters_.size(); ++i) {
        if (characters_[i].get() != &character)
            continue;
        std::error_code ec;
        // A file already gone gives false without an error and counts as deleted; only a real
        // error keeps the character in the list.
        if (!fs::remove(files_[i], ec) && ec) {
            if (why)
                *why = files_[i].string() + ": " + ec.message();
            return false;
        }
        // Destroys the character, so the reference passed in is dead from here on. Both lists lose
        // the same index to stay matched.
        characters_.erase(characters_.begin() + static_cast<std::ptrdiff_t>(i));
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    if (why)
        *why = "\"" + character.name + "\" is no character of your own";
    return false;
}

} // namespace kh

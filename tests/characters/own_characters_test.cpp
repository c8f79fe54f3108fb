// Skills as players bring them (the skill list text, the game's JSON, a sheet) and the player's own
// characters kept in their files.
#include "character_fixtures.h"

#include "characters/own_characters.h"
#include "characters/skill_import.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>

namespace kh {
namespace {

namespace fs = std::filesystem;
using test::Skills;

// Flattens an import to names and levels in the order read, so that one comparison covers order
// and content. It follows s.skill unchecked, relying on skills the data lacks being put in
// `unknown` instead.
std::vector<std::pair<std::string, int>> Levels(const TSkillImport& read)
{
    std::vector<std::pair<std::string, int>> out;
    for (const TSkillLevel& s : read.skills)
        out.emplace_back(s.skill->name, s.level);
    return out;
}

TEST(SkillImport, TextAsTheGameAndPlannersCopyIt)
{
    // One text mixes the forms to be accepted: a byte order mark, both line endings, a Roman
    // numeral, a tab before the level, a name in lower case, a blank line and a comment.
    const TSkillImport read = ReadSkillText("\xEF\xBB\xBFGunnery V\r\nsmall hybrid turret\t4\n\n# planned\nLogic 0\n"
                                            "Skills\nSpaceship Command 3\n",
                                            Skills());
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(Levels(read),
              (std::vector<std::pair<std::string, int>>{{"Gunnery", 5}, {"Small Hybrid Turret", 4}, {"Logic", 0}}));
    EXPECT_EQ(read.unknown,
              (std::vector<std::string>{"line 6: \"Skills\" (no level)", "line 7: \"Spaceship Command 3\""}));
}

TEST(SkillImport, HostileSourcesRefusedWithWhereAndWhy)
{
    struct TCase
    {
        std::string text;
        std::string error;
    };
    // The last case is one byte over the limit: kMostSkillSourceBytes is 4194304, so the message
    // must give 4194305.
    const TCase cases[] = {
        {"Gunnery 5\nLogic 6\n", "line 2: \"Logic 6\": a level is 0 to 5 (or I to V)"},
        {"Gunnery -1\n", "line 1: \"Gunnery -1\": a level is 0 to 5 (or I to V)"},
        {"Gunnery 5\nLogic 2\ngunnery 4\n", "line 3: Gunnery is given twice (first on line 1)"},
        {"Gun\x01nery 5\n",
         "line 1: a control character in \"Gun\x01nery 5\" (a line is a skill's name and its level)"},
        {R"({"skills":[{"skill_id":3300,"active_skill_level":6,"trained_skill_level":5,"skillpoints_in_skill":1}],"total_sp":1})",
         "skills[0].active_skill_level: 6 is not a level (0 to 5)"},
        {R"({"skills":[],"total_sp":1,"corporation":"x"})",
         "unknown field \"corporation\" (the game's skills have skills, total_sp and unallocated_sp)"},
        {R"({"skills":[{"skill_id":"3300","active_skill_level":5,"trained_skill_level":5,"skillpoints_in_skill":1}]})",
         "skills[0].skill_id: not a whole number"},
        {R"({"skills":[{"skill_id":3300,"active_skill_level":5,"trained_skill_level":5}]})",
         "skills[0]: no skillpoints_in_skill"},
        {R"({"skills":[{"skill_id":3300,"active_skill_level":1,"trained_skill_level":1,"skillpoints_in_skill":250},)"
         R"({"skill_id":3300,"active_skill_level":2,"trained_skill_level":2,"skillpoints_in_skill":1415}]})",
         "skills[1]: skill 3300 is given twice (first at skills[0])"},
        {R"({"skills":[[[[1]]]]})", "nested deeper than the game's skills are (byte 13)"},
        {R"({"skills":[{"skill_id":3300,"active_skill_level":5.5,"trained_skill_level":5,"skillpoints_in_skill":1}]})",
         "skills[0].active_skill_level: not a whole number"},
        {R"({"skills": [)", "not JSON"},
        {"[1,2]", "not the game's skills: an object with \"skills\" and \"total_sp\" is"},
        {std::string(kMostSkillSourceBytes + 1, 'x'), "the source holds 4194305 bytes"},
    };
    for (const TCase& c : cases) {
        const TSkillImport read = ReadSkills(c.text, Skills());
        // Cut to 80 characters because one of the sources is over four million bytes long.
        EXPECT_FALSE(read.Ok()) << c.text.substr(0, 80);
        // Only the start of the message is compared, so a case may leave out its tail, as "not
        // JSON" does.
        EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << read.error;
        // A refusal is total: in the first case "Gunnery 5" is good and stands before the bad
        // line, yet it is not kept.
        EXPECT_TRUE(read.skills.empty());
    }
}

TEST(SkillImport, TheGamesJsonAndASheet)
{
    // An Alpha clone flies with its active levels; an ID the data does not know is listed.
    const TSkillImport json = ReadSkills(
        R"({"skills":[{"active_skill_level":3,"skill_id":3300,"skillpoints_in_skill":256000,"trained_skill_level":5},)"
        R"({"active_skill_level":2,"skill_id":3301,"skillpoints_in_skill":1415,"trained_skill_level":2},)"
        R"({"active_skill_level":1,"skill_id":99999,"skillpoints_in_skill":250,"trained_skill_level":1}],)"
        R"("total_sp":257665,"unallocated_sp":0})",
        Skills());
    ASSERT_TRUE(json.Ok()) << json.error;
    EXPECT_EQ(Levels(json), (std::vector<std::pair<std::string, int>>{{"Gunnery", 3}, {"Small Hybrid Turret", 2}}));
    EXPECT_EQ(json.unknown, std::vector<std::string>{"skills[2]: skill_id 99999"});
    // The sibling application's sheet: its skills at the levels of their points.
    const TSkillImport sheet = ReadSkills(test::kSheet, Skills());
    ASSERT_TRUE(sheet.Ok()) << sheet.error;
    EXPECT_EQ(Levels(sheet), (std::vector<std::pair<std::string, int>>{{"Gunnery", 2}, {"Anti Matter Physics", 1}}));
}

// Takes characters through two lives of one folder. The inner block makes, edits, copies and
// renames them; a second TOwnCharacters then has only the files to go by, so whatever it finds was
// written to disk.
TEST(OwnCharacters, MadeKeptRenamedAndDeleted)
{
    test::TempDir dir;
    const fs::path folder = dir.Path() / "characters";
    TModule implant;
    implant.typeName = "Ocular Filter - Basic";
    implant.implantness = 1;
    // Character files hold an implant by its name, and this turns the name back into the module.
    // It hands out the address of the local `implant`, which therefore has to outlive both
    // TOwnCharacters objects.
    auto implantByName = [&](std::string_view name) { return name == implant.typeName ? &implant : nullptr; };
    std::string why;
    {
        TOwnCharacters own(folder, Skills(), implantByName);
        // The folder does not exist yet, and that is no problem to report.
        EXPECT_TRUE(own.Load().empty());
        // The name also becomes the file's name, as "Bea.character" shows below, so "a/b" would
        // point into another folder.
        for (const char* bad : {"", "all skills 5", "No Skills", "a/b", "tab\there"})
            EXPECT_EQ(own.Create(bad, 0, nullptr, &why), nullptr) << bad;
        TCharacter* ann = own.Create("Ann", 4, nullptr, &why);
        ASSERT_NE(ann, nullptr) << why;
        EXPECT_EQ(ann->SkillLevel("Logic"), 4);
        EXPECT_EQ(own.Create("ann", 0, nullptr, &why), nullptr);
        EXPECT_EQ(why, "there is a character \"ann\" already");
        // Create gave every skill level 4. Skills missing from this list fall to 0, which is why
        // Small Hybrid Turret is expected at 0 after the read-back.
        SetSkillLevels(*ann, {{Skills().FindSkill("Gunnery"), 5}, {Skills().FindSkill("Logic"), 2}});
        PutImplant(*ann, &implant);
        ASSERT_TRUE(own.Save(*ann, &why)) << why;
        // With a character to copy from, the level argument of 0 has no effect: Gunnery comes out
        // at 5. The copy is never saved by hand, yet it is found again below, so Create and Rename
        // write the file themselves.
        TCharacter* copy = own.Create("Ann's alt", 0, ann, &why);
        ASSERT_NE(copy, nullptr) << why;
        EXPECT_EQ(copy->SkillLevel("Gunnery"), 5);
        EXPECT_EQ(copy->implantItems.size(), 1u);
        ASSERT_TRUE(own.Rename(*copy, "Bea", &why)) << why;
        EXPECT_FALSE(fs::exists(folder / "Ann's alt.character"));
    }
    // Read back as written.
    TOwnCharacters again(folder, Skills(), implantByName);
    EXPECT_TRUE(again.Load().empty());
    ASSERT_EQ(again.All().size(), 2u);
    TCharacter* ann = again.Find("ANN");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->SkillLevel("Gunnery"), 5);
    EXPECT_EQ(ann->SkillLevel("Logic"), 2);
    EXPECT_EQ(ann->SkillLevel("Small Hybrid Turret"), 0);
    ASSERT_EQ(ann->implantItems.size(), 1u);
    // No step above sets charisma; 19 is what a character made here starts with.
    EXPECT_EQ(ann->baseAttributes.charisma, 19);
    ASSERT_NE(again.Find("Bea"), nullptr);
    // `ann` is used further on, so removing another character must leave pointers to the rest
    // valid.
    ASSERT_TRUE(again.Remove(*again.Find("Bea"), &why)) << why;
    EXPECT_EQ(again.All().size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "Bea.character"));
    // A save that cannot be written whole (the disk full: here a file size limit, which binds
    // every user) keeps the old file as it was.
    const std::string before = WriteOwnCharacter(*ann);
    SetAllSkillLevels(*ann, 1);
    // The limit set below is 256 bytes; a shorter text would fit and the save would succeed,
    // proving nothing.
    ASSERT_GT(WriteOwnCharacter(*ann).size(), 256u);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored
    // the write fails with an error instead, and Save can report it.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // without special rights.
    small.rlim_cur = 256;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = again.Save(*ann, &why);
    // The limit holds for the whole process, the test's own output included, so it is lifted
    // before anything is checked or printed; the result waits in `saved`.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(why.empty());
    std::ifstream in(folder / "Ann.character");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, before);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Ann.character"}); // no piece of the new one
}

TEST(OwnCharacters, FilesThatAreNoCharacterArePassedOverWithWhy)
{
    test::TempDir dir;
    const fs::path folder = dir.Path();
    struct TCase
    {
        const char* file;
        const char* text;
        const char* why;
    };
    // f.character is the one good file, and its name need not match the character's. g.character
    // differs from it only in the case of the name, which makes it a duplicate.
    const TCase cases[] = {
        {"a.character", "[character]\nname=A\n[skills]\nGunnery 7\n", "line 4: \"Gunnery 7\": a level is 0 to 5"},
        {"b.character", "[skills]\nGunnery 5\n", "no name=... under [character]"},
        {"c.character", "[character]\nname=C\n[implants]\nMystery Implant\n", "line 4: no implant \"Mystery Implant\""},
        {"d.character", "[character]\nname=D\nage=3\n", "line 3: \"age=3\" is no field of a character"},
        {"e.character", "[character]\nname=E\n[skills]\nFlying 5\n", "line 4: \"Flying 5\": no skill of that name"},
        {"f.character", "[character]\nname=G\n", ""},
        {"g.character", "[character]\nname=g\n", "another file has the character \"g\""},
    };
    // The stream is a temporary, so each file is flushed and closed before the next one and before
    // Load.
    for (const TCase& c : cases)
        std::ofstream(folder / c.file) << c.text;
    // No implant lookup is given, so the implant named in c.character cannot be found.
    TOwnCharacters own(folder, Skills(), nullptr);
    const std::vector<std::string> problems = own.Load();
    ASSERT_EQ(problems.size(), 6u);
    // Problems come in the order of the file names. The first five belong to cases 0 to 4;
    // f.character has none, so problem 5 belongs to case 6.
    for (size_t i = 0; i < problems.size(); ++i)
        EXPECT_NE(problems[i].find(cases[i < 5 ? i : 6].why), std::string::npos) << problems[i];
    ASSERT_EQ(own.All().size(), 1u);
    EXPECT_EQ(own.All()[0]->name, "G");
}

} // namespace
} // namespace kh

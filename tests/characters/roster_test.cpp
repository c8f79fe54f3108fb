/*
 * Loads whole rosters from a settings.dat and character sheets in a temporary directory and checks
 * what reaches the accounts, characters and queues. The tests write the files first, construct
 * TAccounts with the two paths, call LoadAccounts and then look characters up by name. Faulty
 * entries are part of the input: they must lead to messages or default values without stopping the
 * rest of the roster. Further tests cover path settings, reloading, a large roster and extreme
 * numbers.
 */
#include "characters/accounts.h"
#include "characters/character_fixtures.h"
#include "characters/queue.h"
#include "characters/sheet.h"
#include "support/demo_roster.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <iostream>

namespace kh {
namespace {

using test::kSheet;
using test::Skills;

TEST(Roster, AccountsCharactersAndFiles)
{
    test::TempDir dir;
    // Ann is listed twice but must be loaded once. Ben has no ID and an SP that is no number, and
    // the second queue line of Ann has no level range, so it adds no entry.
    dir.Write("settings.dat", "[accounts]\nOne=1\nTwo=\n[account.One]\ncharacters=Ann#Ben#Ann#\n"
                              "[account.Two]\ncharacters=Cid\n[character.Ann]\nID=77\nimplants.per=2\n"
                              "manualImplantExpiration=-2147483647\nvisible=0\n[character.Ben]\nSP=x\n"
                              "[character.Cid]\nID=78\n[skillqueue.Ann]\n1#Gunnery=1-3\n2#Logic=nothing\n");
    dir.Write("xml/77.xml", kSheet);
    // The type ID 1 disagrees with Gunnery's 3300, which makes the loading of Cid's sheet fail.
    dir.Write("xml/78.xml", "<characters><character name=\"Cid\" characterID=\"78\"><skills><skillGroup>"
                            "<skill typeName=\"Gunnery\" typeID=\"1\"></skill></skillGroup></skills></character>"
                            "</characters>");
    TMessageList sink;
    const std::vector<std::string>& messages = sink.messages;
    TAccounts accounts(Skills(), (dir / "xml").string() + "/", (dir / "settings.dat").string());
    // Has to be set before LoadAccounts, or the messages raised while loading would not reach the
    // sink.
    accounts.messages = &sink;
    accounts.LoadAccounts();
    ASSERT_EQ(accounts.Count(), 2u);
    TAccount* one = accounts.FindAccount("one");
    ASSERT_EQ(one->characters.Count(), 2u);
    TCharacter* ann = one->FindCharacter("ANN");
    EXPECT_FALSE(ann->visible);
    EXPECT_EQ(ann->implants.perception, 2); // the configured implants win over the sheet's 3
    EXPECT_EQ(ann->SkillLevel("Gunnery"), 2);
    ASSERT_EQ(ann->queue->Count(), 1u); // the planned queue
    EXPECT_EQ(ann->queue->Object(0)->To(), 3);
    TCharacter* ben = one->FindCharacter("Ben");
    // Without an ID the character gets -1, and its sheet file is named after that number.
    EXPECT_EQ(ben->characterID, -1);
    EXPECT_EQ(ben->totalSP, -1);
    EXPECT_EQ(ben->sheetFile, (dir / "xml").string() + "/-1.xml");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "unknown skill in character XML: mystery art");
    // Only the start is compared. Cid stays in the roster despite the error, as the list below
    // shows.
    EXPECT_EQ(messages[1].rfind("an error occurred adding character Cid: [loadSkills#5] fault: skill gunnery", 0), 0u);
    auto list = CharacterListEntries(&accounts);
    ASSERT_EQ(list.size(), 3u); // "no skills", Ben and Cid; Ann is hidden
    EXPECT_EQ(list[0].caption, "no skills");
}

TEST(Roster, SiblingSettingsPaths)
{
    TCFG cfg;
    cfg.siblingAppDir = "/opt/rk/";
    // The placeholder is replaced at the start of a path, in upper or lower case, and a doubled
    // backslash becomes a single one. In the middle of a path, as in the next case, it is left
    // alone.
    EXPECT_EQ(cfg.ResolvePath("%appdir%xml\\\\chars\\"), "/opt/rk/xml\\chars\\");
    EXPECT_EQ(cfg.ResolvePath("C:\\%APPDIR%\\"), "C:\\%APPDIR%\\");
    test::TempDir dir;
    dir.Write("settings.dat", "[application]\nXMLdir=%APPDIR%xml\\\nPortraitdir=%AppDir%pics\\\n");
    ReadSiblingSettings(cfg, dir.Path().string() + "/");
    // The directory passed in takes the placeholder's place, and the backslash from the settings
    // file is kept as it is.
    EXPECT_EQ(cfg.characterXmlDir, dir.Path().string() + "/xml\\");
    EXPECT_EQ(cfg.portraitDir, dir.Path().string() + "/pics\\");
}

// Reloading the roster gives the queue a fresh start gives: the pilot in training keeps one entry
// for her training skill, from the level she has to the one she trains.
TEST(Roster, ReloadGivesTheQueueOfAFreshStart)
{
    test::TempDir dir;
    // The test works on a copy, so loading cannot alter the demo files.
    const auto roster = test::CopyDemoRoster(dir);
    TBaseSkillSet skills;
    skills.LoadXmlText(test::ReadAll(std::filesystem::path(KH_SOURCE_DIR) / "data-src" / "skills.xml"));
    TDateTime now = 0;
    // Five weeks before the demo training ends: longer than level 5 takes with her attributes, so the
    // skill must keep the points of level 4 rather than fall below them.
    ASSERT_TRUE(TryEncodeDateTime({2026, 12, 16, 12, 0, 0, 0}, now));
    ManualClock clock(now);
    // Writes the queue as text lines so that two loads can be compared at once. The character is
    // looked up anew on every call, so no pointer is carried over a reload.
    auto queueOf = [&](TAccounts& accounts) {
        std::vector<std::string> rows;
        TCharacter* ilsa = accounts.FindCharacterAnywhere("Ilsa Dorne");
        EXPECT_NE(ilsa, nullptr);
        // The expectation above does not leave the function, and an ASSERT cannot be used in a
        // lambda that returns a value, hence the explicit return.
        if (!ilsa)
            return rows;
        EXPECT_NE(ilsa->trainingSkill, nullptr);
        // Start levels are settled by the rebuild, so it comes before the rows are read.
        ilsa->RebuildQueue();
        for (const auto& e : *ilsa->queue)
            rows.push_back(e.object->Name() + " " + std::to_string(e.object->From()) + "->" +
                           std::to_string(e.object->To()) + " " +
                           std::to_string(std::llround(ilsa->EntrySeconds(*e.object))));
        for (auto& r : rows)
            std::cerr << r << '\n';
        std::cerr << "--\n";
        return rows;
    };
    const std::string xml = (roster / "xml").string() + "/";
    TAccounts fresh(skills, xml, (roster / "settings.dat").string(), clock);
    fresh.LoadAccounts();
    const auto expected = queueOf(fresh);
    // Keeps front() below from being called on an empty list, and two empty queues from passing as
    // equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(expected.front().find(" 4->5 "), std::string::npos) << expected.front();

    fresh.ReloadCharacters();
    EXPECT_EQ(queueOf(fresh), expected);
    // The second reload shows entries that would pile up with each one.
    fresh.ReloadCharacters();
    EXPECT_EQ(queueOf(fresh), expected);
}

// A roster of thousands of pilots reads settings.dat once and looks each key up directly; every
// pilot arrives with its own values.
TEST(Roster, ThousandsOfPilots)
{
    test::TempDir dir;
    std::string settings = "[accounts]\nBig=1\n[account.Big]\ncharacters=";
    const int count = 5000;
    // Names are joined by #, and the one left after the last name must not create a further
    // character.
    for (int i = 0; i < count; ++i)
        settings += "P" + std::to_string(i) + "#";
    settings += "\n";
    for (int i = 0; i < count; ++i)
        settings += "[character.P" + std::to_string(i) + "]\nID=" + std::to_string(1000 + i) +
                    "\nimplants.per=" + std::to_string(i % 5) + "\n";
    settings += "[skillqueue.P4999]\n1#Gunnery=1-3\n";
    dir.Write("settings.dat", settings);
    TAccounts accounts(Skills(), (dir / "xml").string() + "/", (dir / "settings.dat").string());
    accounts.LoadAccounts();
    ASSERT_EQ(accounts.Count(), 1u);
    const TAccount* big = accounts.FindAccount("Big");
    ASSERT_EQ(big->characters.Count(), static_cast<size_t>(count));
    const TCharacter* last = big->FindCharacter("P4999");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->characterID, 1000 + count - 1);
    EXPECT_EQ(last->implants.perception, 4);
    EXPECT_EQ(last->queue->Count(), 1u);
    EXPECT_EQ(big->FindCharacter("P17")->implants.perception, 2);
}

// Values no pilot has: huge implants in settings.dat are held before the training-time arithmetic.
TEST(Roster, HugeImplantsAreHeld)
{
    test::TempDir dir;
    // The largest int and its negative: added to a base attribute unheld, the first would
    // overflow.
    dir.Write("settings.dat", "[accounts]\nA=1\n[account.A]\ncharacters=Ann\n[character.Ann]\nID=77\n"
                              "implants.per=2147483647\nimplants.mem=-2147483647\n");
    TAccounts accounts(Skills(), (dir / "xml").string() + "/", (dir / "settings.dat").string());
    accounts.LoadAccounts();
    TCharacter* ann = accounts.FindCharacterAnywhere("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->implants.perception, kAttributeLimit);
    EXPECT_EQ(ann->implants.memory, -kAttributeLimit);
    // There is no sheet file in this test, so the base values are set by hand.
    ann->baseAttributes = {10, 10, 10, 10, 10};
    TSkill* gunnery = ann->skills.AddSkill("Gunnery", 0);
    ASSERT_NE(gunnery, nullptr);
    // Gunnery trains on perception and willpower, so only the large positive implant counts here.
    // The bounds ask for a positive, finite time and not for an exact one.
    const double seconds = ann->TrainingSeconds(*gunnery, 0, 5, 0, ann->EffectiveAttributes());
    EXPECT_GT(seconds, 0);
    EXPECT_LT(seconds, 1e9);
}

} // namespace
} // namespace kh

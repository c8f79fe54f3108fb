#include "characters/accounts.h"
#include "characters/character_fixtures.h"
#include "characters/queue.h"
#include "characters/sheet.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

using test::kSheet;
using test::Skills;

struct Sheet : ::testing::Test
{
    Sheet() : c(Skills(), clock)
    {
        TDateTime now = 0;
        TryEncodeDateTime({2007, 6, 1, 12, 0, 0, 0}, now);
        clock.Set(now);
        c.name = "Ann";
        c.messages = &sink;
    }
    // A training file of character 77 (or another) training Gunnery to a level, ending 300 s after
    // now (the file's times are UTC).
    std::string TrainingFile(int toLevel, int characterId = 77) const
    {
        const TDateTime endUtc = clock.Now() + 300 / kSecondsPerDay - UtcOffsetSeconds() / kSecondsPerDay;
        return "<characters><character name=\"Ann\" characterID=\"77\"><skillTraining><skill typeID=\"3300\" "
               "trainingEndTime=\"" +
               FormatDateTime("dd/mm/yyyy hh:nn:ss", endUtc) + "\"/><characterID>" + std::to_string(characterId) +
               "</characterID><trainingToLevel>" + std::to_string(toLevel) +
               "</trainingToLevel></skillTraining></character></characters>";
    }

    ManualClock clock;
    TCharacter c;
    TMessageList sink;
    std::vector<std::string>& messages = sink.messages;
    test::TempDir dir;
};

TEST_F(Sheet, AppliesASheetAndStampsItOnce)
{
    auto file = dir.Write("77.xml", kSheet);
    c.sheetFile = file.string();
    c.trainingFile = (dir / "77.training.xml").string();
    c.LoadFiles();
    EXPECT_EQ(c.characterID, 77);
    EXPECT_EQ(c.race, "Amarr");
    EXPECT_EQ(c.corporationName, "A & B \"Ltd\"");
    EXPECT_EQ(c.balance, 1234);
    EXPECT_EQ(c.baseAttributes.willpower, 9);
    EXPECT_EQ(c.implants.perception, 3);
    EXPECT_EQ(c.sheetCacheTime, 3600);
    EXPECT_EQ(c.implantCacheTime, 60);
    EXPECT_EQ(c.SkillLevel("Gunnery"), 2);
    EXPECT_EQ(c.SkillLevel("anti matter physics"), 1); // the hyphen reads as a blank
    EXPECT_EQ(messages, std::vector<std::string>{"unknown skill in character XML: mystery art"});
    EXPECT_EQ(c.trainingSkill, nullptr);
    EXPECT_TRUE(c.valid);

    // The file now carries the stamp, still reads as before, and names "A & B" safely.
    const std::string stamped = test::ReadAll(file);
    EXPECT_NE(stamped.find("<corporationName>A &amp; B &quot;Ltd&quot;</corporationName>"), std::string::npos);
    EXPECT_NE(stamped.find("<!-- written by the roster -->"), std::string::npos);
    EXPECT_NE(stamped.find("    <Application>Keelhaven</Application>"), std::string::npos);
    EXPECT_NE(stamped.find("<UpdateTime>" + FormatCompactDateTime(c.lastUpdate) + "</UpdateTime>"), std::string::npos);
    // Applying again replaces the four entries instead of adding them.
    TCharacter again(Skills(), clock);
    again.name = "Ann";
    again.sheetFile = file.string();
    again.LoadFiles();
    const std::string twice = test::ReadAll(file);
    size_t count = 0;
    for (size_t p = twice.find("<UpdateTime>"); p != std::string::npos; p = twice.find("<UpdateTime>", p + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(again.SkillLevel("Gunnery"), 2);
}

TEST_F(Sheet, UpdateTimeOutsideTheRootIsNotRewritten)
{
    const std::string text = std::string("<doc><characters><character name=\"Ann\" characterID=\"77\">"
                                         "<race>Amarr</race></character></characters>"
                                         "<rosterkeep><UpdateTime>20070102030405</UpdateTime></rosterkeep></doc>");
    auto file = dir.Write("77.xml", text);
    c.sheetFile = file.string();
    c.ApplySheet(text, false);
    EXPECT_EQ(FormatCompactDateTime(c.lastUpdate), "20070102030405");
    EXPECT_EQ(test::ReadAll(file), text);
    c.ApplySheet("<doc><characters><character name=\"Ann\"/></characters><rosterkeep><UpdateTime>2007x"
                 "</UpdateTime></rosterkeep></doc>",
                 false);
    EXPECT_EQ(messages, std::vector<std::string>{"invalid date string"});
    EXPECT_EQ(c.lastUpdate, 0);
}

TEST_F(Sheet, TrainingFileSetsTheSkillInTraining)
{
    c.characterID = 77;
    c.baseAttributes = {10, 10, 10, 10, 10};
    c.ApplySheet(kSheet, false);
    ASSERT_EQ(c.trainingSkill, nullptr); // no training file yet: the sheet alone clears it
    const std::string training = TrainingFile(3);
    c.ApplySheet(training, true);
    ASSERT_NE(c.trainingSkill, nullptr);
    EXPECT_EQ(c.trainingSkill->BaseName(), "Gunnery");
    EXPECT_EQ(c.trainingSkill->toLevel, 3);
    // 300 s before level 3 (8000 points) with perception 11 (8 and an implant of 3) and
    // willpower 9: (2 x 11 + 9) x 5 / 2 = 77.5, rounded to even.
    EXPECT_EQ(c.trainingSkill->skillPoints, 8000 - 78);
    ASSERT_GE(c.queue->Count(), 1u);
    EXPECT_EQ(c.queue->Object(0)->skill, c.trainingSkill);

    // Reading the training file again (a reload) keeps one queue entry for the skill, from the
    // level it has: a second entry made the queue raise the first one's start to its end.
    c.ApplySheet(training, true);
    c.RebuildQueue();
    ASSERT_EQ(c.queue->Count(), 1u);
    EXPECT_EQ(c.queue->Object(0)->From(), 2);
    EXPECT_EQ(c.queue->Object(0)->To(), 3);

    // Another character ID: the message, and no training.
    TCharacter other(Skills(), clock);
    other.name = "Ann";
    other.messages = &sink;
    other.ApplySheet(TrainingFile(3, 5), true);
    EXPECT_EQ(other.trainingSkill, nullptr);
    EXPECT_EQ(messages.back(), "invalid character ID");
}

TEST_F(Sheet, FaultsAndOwners)
{
    c.ApplySheet("<characters><error>Not your Character</error></characters>", false);
    EXPECT_FALSE(c.valid);
    // A typeID that disagrees stops the file; what came before stays.
    auto file = dir.Write("bad.xml", "<characters><character name=\"Ann\" characterID=\"77\"><skills><skillGroup>"
                                     "<skill typeName=\"Learning\" typeID=\"3374\"><skillpoints>250</skillpoints>"
                                     "</skill><skill typeName=\"Gunnery\" typeID=\"9\"><skillpoints>250</skillpoints>"
                                     "</skill><skill typeName=\"Logic\" typeID=\"12376\"></skill>"
                                     "</skillGroup></skills></character></characters>");
    c.sheetFile = file.string();
    try {
        c.LoadFiles();
        ADD_FAILURE() << "no error";
    } catch (const ECharacterError& e) {
        EXPECT_EQ(std::string(e.what()), "[loadSkills#5] fault: skill gunnery typeID 3300 != 9");
    }
    EXPECT_EQ(c.SkillLevel("Learning"), 1);
    EXPECT_EQ(c.SkillLevel("Logic"), -1);
    // A sheet naming another character keeps this one's name and ID.
    c.characterID = 12;
    c.ApplySheet("<characters><character name=\"Bob\" characterID=\"99\"><race>Jove</race></character>"
                 "</characters>",
                 false);
    EXPECT_EQ(c.name, "Ann");
    EXPECT_EQ(c.characterID, 12);
    // A truncated sheet applies what was read and is never stamped.
    const std::string cut = "<characters><character name=\"Ann\" characterID=\"77\"><race>Amarr</race><skills>";
    auto partial = dir.Write("cut.xml", cut);
    c.sheetFile = partial.string();
    c.ApplySheet(cut, false);
    EXPECT_EQ(c.race, "Amarr");
    EXPECT_EQ(test::ReadAll(partial), cut);
}

TEST(PathParser, RendersOneTagPerLine)
{
    TXmlScan scan = CollectRecords("<a><b x=\"1\"><c>t</c></b><b x=\"2\"/><d>u</d></a>");
    TPathParser p;
    for (const auto& n : scan.nodes)
        p.AddNode(n);
    p.SetValue("rosterkeep", "UpdateTime", "20070101000000");
    EXPECT_EQ(p.RenderXML(), "<a>\n  <b x=\"1\">\n    <c>t</c>\n  </b>\n  <b x=\"2\">\n  </b>\n  <d>u</d>\n"
                             "  <rosterkeep>\n    <UpdateTime>20070101000000</UpdateTime>\n  </rosterkeep>\n</a>\n");
    TPathParser empty;
    EXPECT_THROW(empty.SetValue("g", "n", "v"), ECharacterError);
}

// Values no real sheet holds: a training level outside 0..5 is refused with a message, attribute and
// implant values are held to a sane range, so the skill points and training times stay finite.
TEST_F(Sheet, DamagedValuesAreRefusedOrHeld)
{
    c.characterID = 77;
    const std::string sheet =
        std::string(kSheet).replace(std::string(kSheet).find("<memory>7</memory>"), 18, "<memory>2147483647</memory>");
    c.ApplySheet(sheet, false);
    EXPECT_EQ(c.baseAttributes.memory, kAttributeLimit);
    EXPECT_EQ(c.implants.perception, 3);
    const TAttributes a = c.EffectiveAttributes();
    EXPECT_EQ(a.memory, kAttributeLimit);

    c.ApplySheet(TrainingFile(13), true);
    EXPECT_EQ(c.trainingSkill, nullptr);
    EXPECT_GE(c.skills.FindSkill("Gunnery")->skillPoints, 0);
    EXPECT_EQ(messages.back(), "damaged value: trainingToLevel 13");
}

// The game's own sheets spell the element bloodLine.
TEST_F(Sheet, ReadsTheBloodlineInEitherSpelling)
{
    for (const char* tag : {"bloodline", "bloodLine"}) {
        TCharacter d(Skills(), clock);
        d.ApplySheet(std::string("<characters><character name=\"Ann\" characterID=\"77\"><") + tag + ">Khanid</" + tag +
                         "></character></characters>",
                     false);
        EXPECT_EQ(d.bloodline, "Khanid") << tag;
    }
}

} // namespace
} // namespace kh

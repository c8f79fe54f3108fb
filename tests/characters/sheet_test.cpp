#include "characters/accounts.h"
#include "characters/character_fixtures.h"
#include "characters/queue.h"
#include "characters/sheet.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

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
    EXPECT_EQ(stamped.rfind("<?xml version=\"1.0\"?>\n<characters>", 0), 0u) << stamped.substr(0, 80);
    // The stamp, inside the "characters" root as here, is read back: the file is never written again.
    TCharacter again(Skills(), clock);
    again.name = "Ann";
    again.sheetFile = file.string();
    const auto written = std::filesystem::last_write_time(file) - std::chrono::hours(24);
    std::filesystem::last_write_time(file, written);
    again.LoadFiles();
    EXPECT_EQ(test::ReadAll(file), stamped);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_EQ(FormatCompactDateTime(again.lastUpdate), FormatCompactDateTime(c.lastUpdate));
    EXPECT_EQ(again.SkillLevel("Gunnery"), 2);
}

// The one stamp keeps the file's own form, or is not written: an ISO-8859-1 sheet stays
// ISO-8859-1 with its declaration, an undeclared Latin-1 one Latin-1; a sheet in an encoding the
// program cannot write, one that changed since it was read, and the files of a pilot that does not
// stamp are left as they are.
TEST_F(Sheet, TheStampKeepsTheFilesFormOrIsNotWritten)
{
    const std::string body = "<characters><character name=\"Ann\" characterID=\"77\"><race>Amarr</race>"
                             "<corporationName>Caf\xE9 Ltd</corporationName></character></characters>";
    struct Case
    {
        const char* name;
        std::string text;
        bool written;
    };
    const std::vector<Case> cases = {
        {"declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + body, true},
        {"undeclared", body, true},
        {"code page", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n" + body, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        const auto file = dir.Write(std::string(k.name) + ".xml", k.text);
        TCharacter pilot(Skills(), clock);
        pilot.name = "Ann";
        pilot.messages = &sink;
        pilot.sheetFile = file.string();
        pilot.LoadFiles();
        EXPECT_EQ(pilot.corporationName, "Caf\xC3\xA9 Ltd");
        const std::string after = test::ReadAll(file);
        if (!k.written) {
            EXPECT_EQ(after, k.text);
            EXPECT_EQ(messages,
                      std::vector<std::string>{file.string() + ": not stamped, its encoding cannot be written back"});
            continue;
        }
        EXPECT_NE(after.find("<UpdateTime>"), std::string::npos);
        EXPECT_EQ(after.substr(0, after.find("<characters>")), k.text.substr(0, k.text.find("<characters>")));
        EXPECT_NE(after.find("Caf\xE9 Ltd"), std::string::npos); // one byte, as the file has it
        EXPECT_EQ(after.find("\xC3"), std::string::npos);
        EXPECT_TRUE(messages.empty()) << messages[0];
    }

    // Applied from a text the file no longer holds: the file is newer, and stays.
    const auto changed = dir.Write("changed.xml", body + "<!-- newer -->");
    c.sheetFile = changed.string();
    c.ApplySheet(body, false);
    EXPECT_EQ(test::ReadAll(changed), body + "<!-- newer -->");

    const auto given = dir.Write("given.xml", body);
    TCharacter reader(Skills(), clock);
    reader.name = "Ann";
    reader.sheetFile = given.string();
    reader.stampFiles = false;
    reader.LoadFiles();
    EXPECT_EQ(reader.race, "Amarr");
    EXPECT_EQ(test::ReadAll(given), body);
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

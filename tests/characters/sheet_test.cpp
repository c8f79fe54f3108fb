#include "characters/accounts.h"
#include "characters/queue.h"
#include "characters/sheet.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

const TBaseSkillSet& Skills()
{
    static TBaseSkillSet set = [] {
        TBaseSkillSet s;
        s.LoadXmlText(R"(<s><skillCategory>
          <skill><skillName>Gunnery</skillName><typeID>3300</typeID><rank>1</rank>
            <primaryAttribute>perception</primaryAttribute><secondaryAttribute>willpower</secondaryAttribute></skill>
          <skill><skillName>Small Hybrid Turret</skillName><typeID>3301</typeID><rank>1</rank>
            <primaryAttribute>perception</primaryAttribute><secondaryAttribute>willpower</secondaryAttribute>
            <requiredSkills><requiredSkill1>Gunnery</requiredSkill1><requiredSkill1Level>1</requiredSkill1Level>
            </requiredSkills></skill>
          <skill><skillName>Anti Matter Physics</skillName><typeID>3400</typeID><rank>2</rank>
            <primaryAttribute>intelligence</primaryAttribute><secondaryAttribute>memory</secondaryAttribute></skill>
          <skill><skillName>Learning</skillName><typeID>3374</typeID><rank>1</rank>
            <primaryAttribute>memory</primaryAttribute><secondaryAttribute>intelligence</secondaryAttribute></skill>
          <skill><skillName>Logic</skillName><typeID>12376</typeID><rank>5</rank>
            <primaryAttribute>intelligence</primaryAttribute><secondaryAttribute>memory</secondaryAttribute></skill>
        </skillCategory></s>)");
        return s;
    }();
    return set;
}

const char* kSheet = R"(<?xml version="1.0"?>
<characters>
  <!-- written by the roster -->
  <character name="Ann" characterID="77" timeLeftInCache="3600">
    <race>Amarr</race><corporationName>A &amp; B "Ltd"</corporationName><balance>1234.56</balance>
    <attributeEnhancers timeLeftInCache="60"><perceptionBonus><augmentatorValue>3</augmentatorValue></perceptionBonus>
    </attributeEnhancers>
    <attributes><intelligence>6</intelligence><memory>7</memory><charisma>5</charisma><perception>8</perception>
      <willpower>9</willpower></attributes>
    <skills><skillGroup groupName="Gunnery">
      <skill typeName="Gunnery" typeID="3300"><flag>61</flag><skillpoints>1500</skillpoints></skill>
      <skill typeName="Anti-Matter Physics" typeID="3400"><skillpoints>500</skillpoints></skill>
      <skill typeName="Mystery Art" typeID="1"><skillpoints>10</skillpoints></skill>
    </skillGroup></skills>
  </character>
</characters>
)";

struct Sheet : ::testing::Test
{
    Sheet() : c(Skills(), clock)
    {
        TDateTime now = 0;
        TryEncodeDateTime({2007, 6, 1, 12, 0, 0, 0}, now);
        clock.Set(now);
        c.name = "Ann";
        c.onMessage = [this](std::string_view t) { messages.emplace_back(t); };
    }
    ManualClock clock;
    TCharacter c;
    std::vector<std::string> messages;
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
    // Ends 300 s after now, in UTC.
    const TDateTime endUtc = clock.Now() + 300 / kSecondsPerDay - UtcOffsetSeconds() / kSecondsPerDay;
    const std::string training = "<characters><character name=\"Ann\" characterID=\"77\"><skillTraining>"
                                 "<skill typeID=\"3300\" trainingEndTime=\"" +
                                 FormatDateTime("dd/mm/yyyy hh:nn:ss", endUtc) +
                                 "\"/><characterID>77</characterID><trainingToLevel>3</trainingToLevel>"
                                 "</skillTraining></character></characters>";
    c.ApplySheet(training, true);
    ASSERT_NE(c.trainingSkill, nullptr);
    EXPECT_EQ(c.trainingSkill->BaseName(), "Gunnery");
    EXPECT_EQ(c.trainingSkill->toLevel, 3);
    // 300 s before level 3 (8000 points) with perception 11 (8 and an implant of 3) and
    // willpower 9: (2 x 11 + 9) x 5 / 2 = 77.5, rounded to even.
    EXPECT_EQ(c.trainingSkill->skillPoints, 8000 - 78);
    ASSERT_GE(c.queue->Count(), 1u);
    EXPECT_EQ(c.queue->Object(0)->skill, c.trainingSkill);

    // Another character ID: the message, and no training.
    TCharacter other(Skills(), clock);
    other.name = "Ann";
    other.onMessage = c.onMessage;
    other.ApplySheet(training.substr(0, training.find("<characterID>77")) + "<characterID>5</characterID>" +
                         training.substr(training.find("</characterID>") + 14),
                     true);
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

TEST(Queue, FormatDuration)
{
    const double dhms = 86400 + 3600 + 60 + 1;
    EXPECT_EQ(FormatDuration(1, dhms), "1 days, 1 hours, 1 mins, 1 secs");
    EXPECT_EQ(FormatDuration(0, 3600), "1h");
    EXPECT_EQ(FormatDuration(0, 0), "");
    EXPECT_EQ(FormatDuration(2, 0), "0");
    EXPECT_EQ(FormatDuration(2, 3661), "1h1m1s");
    EXPECT_EQ(FormatDuration(3, 3661), "1h 1m");
}

TEST(Queue, PrerequisitesOrderAndLearning)
{
    TCharacter c(Skills());
    c.baseAttributes = {10, 10, 10, 10, 10};
    // Requiring Small Hybrid Turret at 4 with Gunnery untrained: the prerequisite first.
    c.AddToQueue("Small Hybrid Turret", 4, -1);
    c.RebuildQueue();
    ASSERT_EQ(c.queue->Count(), 2u);
    EXPECT_EQ(c.queue->Object(0)->Name(), "Gunnery");
    EXPECT_TRUE(c.queue->Object(0)->isPrerequisite);
    EXPECT_TRUE(c.queue->Object(1)->hasPrerequisites);
    EXPECT_EQ(c.queue->Object(1)->From(), 0);

    // Levels 2 and 3 of one skill: 1->2 and 2->3; the other way round only 1->3.
    TCharacter d(Skills());
    d.baseAttributes = {10, 10, 10, 10, 10};
    d.skills.AddSkill("Gunnery", 250);
    d.AddToQueue("Gunnery", 2, -1);
    d.AddToQueue("Gunnery", 3, -1);
    d.RebuildQueue();
    ASSERT_EQ(d.queue->Count(), 2u);
    EXPECT_EQ(d.queue->Object(0)->From(), 1);
    EXPECT_EQ(d.queue->Object(1)->From(), 2);
    d.queue->Clear();
    d.AddToQueue("Gunnery", 3, -1);
    d.AddToQueue("Gunnery", 2, -1);
    d.RebuildQueue();
    ASSERT_EQ(d.queue->Count(), 1u);
    EXPECT_EQ(d.queue->Object(0)->From(), 1);
    EXPECT_EQ(d.queue->Object(0)->To(), 3);

    // A queued learning entry shortens the entries after it, not itself.
    d.queue->Clear();
    d.AddToQueue("Gunnery", 2, -1);
    d.RebuildQueue();
    const double before = d.EntrySeconds(*d.queue->Object(0));
    d.queue->Clear();
    d.AddToQueue("Learning", 1, -1);
    d.AddToQueue("Gunnery", 2, -1);
    d.RebuildQueue();
    EXPECT_LT(d.EntrySeconds(*d.queue->Object(1)), before);
    EXPECT_EQ(d.EntrySeconds(*d.queue->Object(0)),
              d.TrainingSeconds(*d.queue->Object(0)->skill, 0, 1, 0, d.EffectiveAttributes()));
}

TEST(Queue, CyclesAndUnknownSkillsEnd)
{
    TBaseSkillSet loop;
    loop.LoadXmlText(R"(<s><skillCategory>
      <skill><skillName>A</skillName><rank>1</rank><requiredSkills><requiredSkill1>B</requiredSkill1>
        <requiredSkill1Level>1</requiredSkill1Level></requiredSkills></skill>
      <skill><skillName>B</skillName><rank>1</rank><requiredSkills><requiredSkill1>A</requiredSkill1>
        <requiredSkill1Level>1</requiredSkill1Level><requiredSkill2>Nope</requiredSkill2>
        <requiredSkill2Level>1</requiredSkill2Level></requiredSkills></skill>
    </skillCategory></s>)");
    TCharacter c(loop);
    c.AddToQueue("A", 2, -1);
    c.RebuildQueue(); // ends
    EXPECT_GE(c.queue->Count(), 1u);
}

TEST(Roster, AccountsCharactersAndFiles)
{
    test::TempDir dir;
    dir.Write("settings.dat", "[accounts]\nOne=1\nTwo=\n[account.One]\ncharacters=Ann#Ben#Ann#\n"
                              "[account.Two]\ncharacters=Cid\n[character.Ann]\nID=77\nimplants.per=2\n"
                              "manualImplantExpiration=-2147483647\nvisible=0\n[character.Ben]\nSP=x\n"
                              "[character.Cid]\nID=78\n[skillqueue.Ann]\n1#Gunnery=1-3\n2#Logic=nothing\n");
    dir.Write("xml/77.xml", kSheet);
    dir.Write("xml/78.xml", "<characters><character name=\"Cid\" characterID=\"78\"><skills><skillGroup>"
                            "<skill typeName=\"Gunnery\" typeID=\"1\"></skill></skillGroup></skills></character>"
                            "</characters>");
    std::vector<std::string> messages;
    TAccounts accounts(Skills(), (dir / "xml").string() + "/", (dir / "settings.dat").string());
    accounts.onMessage = [&](std::string_view t) { messages.emplace_back(t); };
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
    EXPECT_EQ(ben->characterID, -1);
    EXPECT_EQ(ben->totalSP, -1);
    EXPECT_EQ(ben->sheetFile, (dir / "xml").string() + "/-1.xml");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "unknown skill in character XML: mystery art");
    EXPECT_EQ(messages[1].rfind("an error occurred adding character Cid: [loadSkills#5] fault: skill gunnery", 0), 0u);
    auto list = CharacterListEntries(&accounts);
    ASSERT_EQ(list.size(), 3u); // "no skills", Ben and Cid; Ann is hidden
    EXPECT_EQ(list[0].caption, "no skills");
}

TEST(Roster, SiblingSettingsPaths)
{
    TCFG cfg;
    cfg.siblingAppDir = "/opt/rk/";
    EXPECT_EQ(cfg.ResolvePath("%appdir%xml\\\\chars\\"), "/opt/rk/xml\\chars\\");
    EXPECT_EQ(cfg.ResolvePath("C:\\%APPDIR%\\"), "C:\\%APPDIR%\\");
    test::TempDir dir;
    dir.Write("settings.dat", "[application]\nXMLdir=%APPDIR%xml\\\nPortraitdir=%AppDir%pics\\\n");
    ReadSiblingSettings(cfg, dir.Path().string() + "/");
    EXPECT_EQ(cfg.characterXmlDir, dir.Path().string() + "/xml\\");
    EXPECT_EQ(cfg.portraitDir, dir.Path().string() + "/pics\\");
}

} // namespace
} // namespace kh

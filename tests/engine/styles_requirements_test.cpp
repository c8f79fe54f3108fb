#include "characters/queue.h"
#include "engine/requirements.h"
#include "engine/text_styles.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(TextStyles, FileDefaultsAndApplying)
{
    test::TempDir dir;
    auto file = dir.Write("styles.dat", "Helper=12345#10#255#1#0#1#0#Arial Narrow\nplain=42\nempty=0#9#0#0#1#0#1#\n");
    TTextStyle styles;
    styles.LoadStyles(file);
    ASSERT_TRUE(styles.HasStyle("helper"));
    const TStyleItem* h = styles.Find("helper");
    EXPECT_EQ(h->name, "Helper");
    EXPECT_EQ(h->background, 12345u);
    EXPECT_EQ(h->font.size, 10);
    EXPECT_EQ(h->font.colour, 255u);
    EXPECT_TRUE(h->font.bold);
    EXPECT_TRUE(h->font.underline);
    EXPECT_EQ(h->font.name, "Arial Narrow");
    const TStyleItem* p = styles.Find("plain");
    EXPECT_EQ(p->background, 16777215u);
    EXPECT_EQ(p->font.size, 8);
    EXPECT_EQ(p->font.name, "42");

    TFontDesc window;
    window.name = "Sans";
    styles.EnsureDefaultStyles(window);
    EXPECT_EQ(styles.Find("helper")->background, 12345u); // the file's stays
    EXPECT_EQ(styles.Find("hashelper")->background, 15526655u);
    EXPECT_TRUE(styles.Find("blocked")->font.bold);
    EXPECT_TRUE(styles.Find("nobook")->font.strikeOut);

    uint32_t fill = 7;
    styles.ApplyBackground("EMPTY", fill); // a background of 0 leaves the fill alone
    EXPECT_EQ(fill, 7u);
    styles.ApplyBackground("unknown", fill);
    EXPECT_EQ(fill, 7u);
    styles.ApplyBackground("Helper", fill);
    EXPECT_EQ(fill, 12345u);
    TFontDesc f;
    f.name = "Mono";
    f.italic = true;
    styles.ApplyFont("helper", f);
    EXPECT_EQ(f.name, "Mono");
    EXPECT_EQ(f.size, 10);
    EXPECT_TRUE(f.italic && f.bold && f.underline);

    TTextStyle untouched;
    untouched.AddStyle("x", 1, window);
    untouched.LoadStyles(dir / "missing.dat");
    EXPECT_TRUE(untouched.HasStyle("X"));
}

TEST(Requirements, RowsOfAFit)
{
    TBaseSkillSet skills;
    skills.LoadXmlText(R"(<s><skillCategory>
      <skill><skillName>Gunnery</skillName><rank>1</rank><primaryAttribute>perception</primaryAttribute>
        <secondaryAttribute>willpower</secondaryAttribute></skill>
      <skill><skillName>Motion</skillName><rank>2</rank><primaryAttribute>perception</primaryAttribute>
        <secondaryAttribute>willpower</secondaryAttribute><requiredSkills><requiredSkill1>Gunnery</requiredSkill1>
        <requiredSkill1Level>2</requiredSkill1Level></requiredSkills></skill>
    </skillCategory></s>)");
    TModuleList modules;
    modules.skills = &skills;
    modules.Load("<m><type><typeName>Gun</typeName><typeID>1</typeID><typeSlot>H</typeSlot><requiredSkills>"
                 "<requiredSkill1>Motion</requiredSkill1><requiredSkill1Level>4</requiredSkill1Level>"
                 "</requiredSkills></type></m>");
    TShipList ships;
    ships.skills = &skills;
    ships.Load("<s><type><typeName>Boat</typeName><typeID>9</typeID><bonus><hiSlots>1</hiSlots></bonus></type></s>",
               "");
    TEffects effects;
    TFit fit(&effects);
    EXPECT_EQ(BuildRequirementQueue(nullptr, fit).total, "no character selected");

    TCharacter c(skills);
    c.baseAttributes = {10, 10, 10, 10, 10};
    fit.SetCharacter(&c);
    fit.SetShip(ships.FindByName("Boat"));
    fit.SetModule(fit.Slot(kSlotHigh, 1), modules.Find("Gun"));
    TRequirementView v = BuildRequirementQueue(&c, fit);
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[0].skill, "Gunnery");
    EXPECT_EQ(v.rows[0].style, "helper");
    EXPECT_EQ(v.rows[0].reason, "");
    EXPECT_EQ(v.rows[0].from, 0);
    EXPECT_EQ(v.rows[0].to, 2);
    EXPECT_EQ(v.rows[1].skill, "Motion");
    EXPECT_EQ(v.rows[1].style, "hashelper");
    EXPECT_EQ(v.rows[1].reason, "Gun");
    // Gunnery 0->2 (1414 points at 15 a minute) is 94 minutes 16 seconds.
    EXPECT_EQ(v.rows[0].duration, "1h 34m 16s");
    EXPECT_EQ(v.total, FormatDuration(1, v.rows[0].seconds + v.rows[1].seconds));

    // All trained: nothing left to show.
    c.skills.AddSkill("Gunnery", 256000);
    c.skills.AddSkill("Motion", 512000);
    v = BuildRequirementQueue(&c, fit);
    EXPECT_TRUE(v.rows.empty());
    EXPECT_EQ(v.total, "no required skills");
}

} // namespace
} // namespace kh

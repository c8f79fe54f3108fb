/*
 * Checks how the skills a fit needs become an ordered training list with times. Small XML lists
 * supply two skills, one gun and one ship, and the same character and fit are then asked about
 * three times: without a character, untrained, and fully trained. Each call builds its answer
 * afresh from the character's current skills.
 */
#include "characters/queue.h"
#include "fit/requirements.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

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
    // With every attribute at 10, training runs at 10 plus half of 10, which is 15 points a
    // minute.
    c.baseAttributes = {10, 10, 10, 10, 10};
    fit.SetCharacter(&c);
    fit.SetShip(ships.FindByName("Boat"));
    fit.SetModule(fit.Slot(kSlotHigh, 1), modules.Find("Gun"));
    TRequirementView v = BuildRequirementQueue(&c, fit);
    // The gun asks only for Motion 4, but Motion itself needs Gunnery 2, so a second row appears
    // and comes first, in training order.
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[0].skill, "Gunnery");
    EXPECT_EQ(v.rows[0].style, "helper");
    // No module asks for Gunnery directly, so its reason stays empty.
    EXPECT_EQ(v.rows[0].reason, "");
    EXPECT_EQ(v.rows[0].from, 0);
    EXPECT_EQ(v.rows[0].to, 2);
    EXPECT_EQ(v.rows[1].skill, "Motion");
    EXPECT_EQ(v.rows[1].style, "hashelper");
    EXPECT_EQ(v.rows[1].reason, "Gun");
    // Gunnery 0->2 (1414 points at 15 a minute) is 94 minutes 16 seconds.
    EXPECT_EQ(v.rows[0].duration, "1h 34m 16s");
    // Motion 0->4 is 90510 points, 6034 minutes: 367,696 seconds in all.
    EXPECT_EQ(v.rows[1].duration, "4d 4h 34m");
    // The total adds unrounded seconds: 94 min 16 s and 6034 min give 6128 min 16 s.
    EXPECT_EQ(v.total, "4 days, 6 hours, 8 mins, 16 secs");

    // All trained: nothing left to show.
    c.skills.AddSkill("Gunnery", 256000);
    // Motion has rank 2, so it takes twice Gunnery's points to reach the same level.
    c.skills.AddSkill("Motion", 512000);
    v = BuildRequirementQueue(&c, fit);
    EXPECT_TRUE(v.rows.empty());
    EXPECT_EQ(v.total, "no required skills");
}

} // namespace
} // namespace kh

/*
 * Checks the arithmetic behind a character: points per level, attributes with implants and
 * learning, training times, and whether skills meet an item's requirements. Each test makes its
 * own character on a shared skill set and adds only the skills it needs. Levels come from skill
 * points, attributes from base values, implants and skills, and both feed the training times.
 */
#include "characters/character.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

// Separate from the set in the fixtures header. Odd names no valid primary attribute, which the
// tests use to reach the case where no training rate exists.
TBaseSkillSet& Skills()
{
    static TBaseSkillSet set = [] {
        TBaseSkillSet s;
        s.LoadXmlText(R"(<s><skillCategory>
          <skill><skillName>Gunnery</skillName><rank>1</rank><primaryAttribute>perception</primaryAttribute>
            <secondaryAttribute>willpower</secondaryAttribute></skill>
          <skill><skillName>Heavy Thing</skillName><rank>3</rank><primaryAttribute>intelligence</primaryAttribute>
            <secondaryAttribute>memory</secondaryAttribute></skill>
          <skill><skillName>Odd</skillName><rank>1</rank><primaryAttribute>none</primaryAttribute>
            <secondaryAttribute>memory</secondaryAttribute></skill>
          <skill><skillName>Learning</skillName><rank>1</rank><primaryAttribute>memory</primaryAttribute>
            <secondaryAttribute>intelligence</secondaryAttribute></skill>
          <skill><skillName>Analytical Mind</skillName><rank>1</rank></skill>
          <skill><skillName>Logic</skillName><rank>1</rank></skill>
        </skillCategory></s>)");
        return s;
    }();
    return set;
}

TEST(SkillPoints, PerLevelAndRank)
{
    const int rank1[] = {0, 250, 1414, 8000, 45255, 256000};
    // Rounding comes after the multiplication by rank: level 2 at rank 3 is 4242.6 and gives 4243,
    // not 3 x 1414 = 4242.
    const int rank3[] = {0, 750, 4243, 24000, 135765, 768000};
    for (int level = 0; level <= 5; ++level) {
        EXPECT_EQ(SkillPointsForLevel(level, 1), rank1[level]) << level;
        EXPECT_EQ(SkillPointsForLevel(level, 3), rank3[level]) << level;
    }
    EXPECT_EQ(SkillPointsForLevel(-1, 1), 0);

    TCharacter c(Skills());
    // One point short of level 2, and the name in lower case: lookup ignores case.
    TSkill* g = c.skills.AddSkill("gunnery", 1413);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Level(), 1);
    g->skillPoints = 1414;
    EXPECT_EQ(g->Level(), 2);
    // Points beyond the 256000 of level 5 do not lead to a level 6.
    g->skillPoints = 300000;
    EXPECT_EQ(g->Level(), 5);
    EXPECT_EQ(c.skills.AddSkill("No Such Skill", 5), nullptr);
    // A skill without a base type has no level, and its name is a fixed text instead of a failure.
    TSkill orphan;
    EXPECT_EQ(orphan.Level(), -1);
    EXPECT_EQ(orphan.BaseName(), "Unassigned Base!");
    EXPECT_EQ(c.SkillLevel(" GUNNERY "), 5);
    // Logic exists in the set but this character does not have it, which gives -1 and not 0.
    EXPECT_EQ(c.SkillLevel("Logic"), -1);
}

TEST(Attributes, LearningAndUnlearning)
{
    TCharacter c(Skills());
    c.baseAttributes.intelligence = 10;
    c.implants.intelligence = 2;
    c.skills.AddSkill("Analytical Mind", SkillPointsForLevel(3, 1));
    // 10 base + 2 implant + 3 from Analytical Mind.
    EXPECT_EQ(c.EffectiveAttributes().intelligence, 15); // no learning: f = 1
    c.skills.AddSkill("Learning", SkillPointsForLevel(5, 1));
    EXPECT_EQ(c.EffectiveAttributes().intelligence, 16); // trunc(15 x 1.1) = 16
    // The way back from a learned value: 20 x 1.1 = 22. For 22 the answer is exact; for 20 it is
    // 19, since 19 x 1.1 = 20.9 is cut to 20.
    EXPECT_EQ(UnlearnedAttribute(22, 5), 20);
    EXPECT_EQ(UnlearnedAttribute(20, 5), 19);
    EXPECT_EQ(UnlearnedAttribute(7, 0), 7);

    TAttributes a;
    a.perception = 22;
    a.willpower = 20;
    // 22 comes from 20 (22.0 after learning), 20 from 19 (20.9): 22 + 20.9 / 2.
    EXPECT_DOUBLE_EQ(TrainingRate(*Skills().FindSkill("Gunnery"), a, 5), 22.0 + 20.9 / 2);
    // A negative rate means that the skill cannot be trained, be it for a missing attribute or for
    // attributes left at their defaults. SecondsToLevel answers -1 for such a skill.
    EXPECT_LT(TrainingRate(*Skills().FindSkill("Odd"), a, 5), 0);
    EXPECT_LT(TrainingRate(*Skills().FindSkill("Gunnery"), TAttributes{}, 0), 0);
}

TEST(Training, TimesAndTheSkillInTraining)
{
    ManualClock clock;
    TDateTime now = 0;
    ASSERT_TRUE(TryEncodeDateTime({2007, 6, 1, 12, 0, 0, 0}, now));
    clock.Set(now);
    TCharacter c(Skills(), clock);
    c.baseAttributes = {10, 10, 10, 10, 10};
    // The pointer is used to the end of the test, so it must survive the adding of Odd below.
    TSkill* g = c.skills.AddSkill("Gunnery", 0);
    // Perception 10 and willpower 10: 15 points a minute; level 1 (250 points) takes 1000 s.
    EXPECT_EQ(c.TrainingSeconds(*g, 0, 1, 0, c.EffectiveAttributes()), 1000);
    EXPECT_EQ(c.SecondsToLevel(*g, 1), 1000);
    TSkill* odd = c.skills.AddSkill("Odd", 0);
    EXPECT_EQ(c.SecondsToLevel(*odd, 1), -1);

    c.SetTraining("Gunnery");
    ASSERT_EQ(c.trainingSkill, g);
    EXPECT_EQ(g->fromLevel, 0);
    EXPECT_EQ(g->toLevel, 1);
    // Ends 500 s from now (UTC text; the clock is local, so shift by the offset).
    TDateTime endUtc = now + 500 / kSecondsPerDay - UtcOffsetSeconds() / kSecondsPerDay;
    c.SetTrainingEnd(FormatDateTime("dd/mm/yyyy hh:nn:ss", endUtc), 1);
    // 500 s at 15 points a minute are 125 points still to earn, taken off the 250 of level 1.
    EXPECT_EQ(g->skillPoints, 250 - 125);
    EXPECT_EQ(c.CurrentTrainingSP(), 125);
    EXPECT_EQ(c.TotalSkillPoints(), 125);

    // An end that does not parse ends the training with full points.
    c.SetTrainingEnd("soon", 1);
    EXPECT_EQ(c.trainingSkill, nullptr);
    EXPECT_EQ(g->skillPoints, 250);
    EXPECT_EQ(g->fromLevel, -1);
    EXPECT_EQ(c.trainingEnd, -1);
}

TEST(Requirements, CanFlyAndCanUse)
{
    TCharacter c(Skills());
    c.skills.AddSkill("Gunnery", SkillPointsForLevel(3, 1));
    TModule m;
    // With no requirements all are met, yet none is met singly, so the two flags differ.
    EXPECT_TRUE(c.CanUse(&m).allMet);
    EXPECT_FALSE(c.CanUse(&m).anyMet);
    m.requiredSkills = {{"Gunnery=3", nullptr}, {"Heavy Thing=1", nullptr}};
    EXPECT_FALSE(c.CanUse(&m).allMet);
    EXPECT_TRUE(c.CanUse(&m).anyMet);
    // A level that is not a number counts as unmet, even though the pilot has the skill.
    m.requiredSkills = {{"Gunnery=x", nullptr}};
    EXPECT_FALSE(c.CanUse(&m).anyMet);
    // A null item meets nothing, unlike an item without requirements.
    EXPECT_FALSE(c.CanUse(nullptr).allMet);
    EXPECT_FALSE(c.CanFly(nullptr).anyMet);
    TShip s;
    s.requiredSkills = {{"gunnery=2", nullptr}};
    EXPECT_TRUE(c.CanFly(&s).allMet);
}

TEST(AllSkills, EverySkillAtOneLevel)
{
    auto c = MakeAllSkillsCharacter(Skills(), 4);
    EXPECT_EQ(c->skills.Count(), Skills().Count());
    EXPECT_EQ(c->SkillLevel("Heavy Thing"), 4);
    EXPECT_EQ(c->name, "all skills at level 4");
    auto none = MakeAllSkillsCharacter(Skills(), 0);
    // Level 0 and not -1: the skill is present without points.
    EXPECT_EQ(none->SkillLevel("Gunnery"), 0);
}

} // namespace
} // namespace kh

/*
 * Checks how planned training becomes an ordered queue and how durations are written. A test adds
 * entries with AddToQueue and then calls RebuildQueue, which puts prerequisites in front, settles
 * the start levels and drops what is already covered. Only after that are the entries and their
 * times read.
 */
#include "characters/character_fixtures.h"
#include "characters/queue.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

using test::Skills;

TEST(Queue, FormatDuration)
{
    const double dhms = 86400 + 3600 + 60 + 1;
    EXPECT_EQ(FormatDuration(1, dhms), "1 days, 1 hours, 1 mins, 1 secs");
    // Units that are zero are left out, so style 0 gives an empty text for no time at all, while
    // style 2 writes a 0. Style 3 drops the seconds.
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
    // One call made two entries, because the turret skill needs Gunnery 1.
    ASSERT_EQ(c.queue->Count(), 2u);
    EXPECT_EQ(c.queue->Object(0)->Name(), "Gunnery");
    EXPECT_TRUE(c.queue->Object(0)->isPrerequisite);
    EXPECT_TRUE(c.queue->Object(1)->hasPrerequisites);
    EXPECT_EQ(c.queue->Object(1)->From(), 0);

    // Levels 2 and 3 of one skill: 1->2 and 2->3; the other way round only 1->3.
    TCharacter d(Skills());
    d.baseAttributes = {10, 10, 10, 10, 10};
    // 250 points are exactly level 1, so the first entry starts from 1.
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
    // The entry for level 2 is gone, as the one for level 3 before it already passes that level.
    ASSERT_EQ(d.queue->Count(), 1u);
    EXPECT_EQ(d.queue->Object(0)->From(), 1);
    EXPECT_EQ(d.queue->Object(0)->To(), 3);

    // A queued learning entry shortens the entries after it, not itself.
    d.queue->Clear();
    d.AddToQueue("Gunnery", 2, -1);
    d.RebuildQueue();
    // 1414 - 250 = 1164 points at 15 a minute, about 4656 s.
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
    // A and B require each other, and B also requires a skill that does not exist. The rebuild has
    // to come to an end all the same; what the queue then holds beyond one entry is left open.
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

} // namespace
} // namespace kh

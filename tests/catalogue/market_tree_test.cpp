#include "catalogue/market_tree.h"
#include "catalogue_support.h"
#include "characters/character.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

using test::Child;
using test::Children;
using Strings = std::vector<std::string>;

TEST(MarketCategories, MasksSelectCodes)
{
    const struct
    {
        const char* mask;
        const char* code;
        bool match;
    } cases[] = {{"2**", "2FR", true}, {"2**", "2", false},  {"2**", "3FR", false}, {"2**", "2FRX", false},
                 {"2**", "2**", true}, {"1", "1", true},     {"1", "10", false},    {"4**", "45", false},
                 {"4**", "4", false},  {"5**", "5MI", true}, {"1", "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(MarketMaskMatches(c.mask, c.code), c.match) << c.mask << " / " << c.code;
}

// Parents come before children; a parent not yet seen puts the line under the root, an empty
// parent field makes a plain node, a short line is refused.
TEST(MarketCategories, BuildsInFileOrder)
{
    TBrowserTree tree;
    tree.AddNode(-1, "root", TNodeKind::Root);
    const Strings masks{"2**"};
    EXPECT_TRUE(AddMarketCategory(tree, "0\t100\t2\tFrigates\t2FR", masks, 4));
    EXPECT_TRUE(AddMarketCategory(tree, "0\t110\t100\tAssault\t2AS", masks, 4));
    EXPECT_TRUE(AddMarketCategory(tree, "0\t120\t999\tOrphans\t2OR", masks, 4));
    EXPECT_TRUE(AddMarketCategory(tree, "0\t130\t\tLoose\t2LO", masks, 4));
    EXPECT_TRUE(AddMarketCategory(tree, "0\t140\t100\tModules\t1", masks, 4));
    EXPECT_FALSE(AddMarketCategory(tree, "0\t150\t100\tShort", masks, 4));
    EXPECT_EQ(Children(tree, 0), (Strings{"Frigates", "Orphans", "Loose"}));
    const int frigates = Child(tree, 0, "Frigates");
    EXPECT_EQ(Children(tree, frigates), (Strings{"Assault"}));
    EXPECT_TRUE(tree.nodes[static_cast<size_t>(frigates)].bold);
    EXPECT_EQ(tree.nodes[static_cast<size_t>(frigates)].image, 4);
    const TBrowserNode& loose = tree.nodes[static_cast<size_t>(Child(tree, 0, "Loose"))];
    EXPECT_EQ(loose.kind, TNodeKind::Plain);
    EXPECT_FALSE(loose.bold);
    EXPECT_EQ(tree.FindCategory(130), -1);
    EXPECT_EQ(tree.FindCategory(110), Child(tree, frigates, "Assault"));
}

TEST(RequiredSkills, ColouredForTheCharacter)
{
    TBaseSkillSet skills;
    skills.LoadXmlText("<s><skillCategory><skill><skillName>Gunnery</skillName><rank>1</rank></skill>"
                       "<skill><skillName>Navigation</skillName><rank>1</rank></skill></skillCategory></s>");
    TCharacter c(skills);
    c.skills.AddSkill("Gunnery", SkillPointsForLevel(2, 1));
    const TRequiredSkills need{
        {"Gunnery=2", nullptr}, {"Gunnery=3", nullptr}, {"Navigation=1", nullptr}, {"Gunnery=x", nullptr}};
    const std::vector<TSkillRow> rows = RequiredSkillRows(need, &c);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].skill, "Gunnery");
    EXPECT_EQ(rows[0].level, "2");
    EXPECT_EQ(rows[0].colour, TSkillRowColour::Green);
    EXPECT_EQ(rows[1].colour, TSkillRowColour::Red);
    EXPECT_EQ(rows[2].colour, TSkillRowColour::Red);
    EXPECT_EQ(rows[3].colour, TSkillRowColour::Green); // a level that is no number counts as 0
    EXPECT_EQ(RequiredSkillRows(need, nullptr)[1].colour, TSkillRowColour::Default);
}

TEST(Sorting, NamesAndNumbers)
{
    EXPECT_EQ(CompareNames("alpha", "Beta"), -1);
    EXPECT_EQ(CompareNames("BETA", "beta"), 0);
    EXPECT_EQ(CompareNames("", "a"), 1);
    EXPECT_EQ(CompareNames("a", ""), -1);
    const struct
    {
        const char* text;
        double value;
    } cells[] = {{"12.5", 12.5},  {"12,5", 12.5},      {"40%", 40}, {"3 s", 3},     {"", kUnset},
                 {"abc", kUnset}, {"1.000,5", kUnset}, {"7", 7},    {"-2.5", -2.5}, {"x", kUnset}};
    for (const auto& c : cells)
        EXPECT_EQ(CellNumber(c.text), c.value) << c.text;
    EXPECT_EQ(CompareNumbers("9", "10"), -1);
    EXPECT_EQ(CompareNumbers("10", "10.0"), 0);
    EXPECT_EQ(CompareNumbers("", "0"), -1);
}

} // namespace
} // namespace kh

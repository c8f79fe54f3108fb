/*
 * Builds ship browser trees from a small made-up market and checks which categories and ships
 * appear, in what order and under which captions. The fixture fills the skill set, the ship list
 * and one pilot; a test changes pilot or favourites, calls Build with its options and walks the
 * returned nodes by caption from node 0. A build without a character shows everything, while one
 * with a character filters by skill and then drops empty categories. The last test needs no tree
 * and checks the property rows of a single ship.
 */
#include "catalogue/ship_tree.h"
#include "catalogue_support.h"
#include "characters/character.h"
#include "common/clock.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

using test::Child;
using test::Children;
using Strings = std::vector<std::string>;

// The members are built in the order they are declared, so skills has to stay above pilot, which
// is constructed from it.
class ShipTree : public ::testing::Test
{
protected:
    ShipTree()
    {
        skills.LoadXmlText(R"(<s><skillCategory>
          <skill><skillName>Frigate</skillName><rank>1</rank></skill>
          <skill><skillName>Cruiser</skillName><rank>5</rank></skill>
        </skillCategory></s>)");
        // Race, group and requirement differ on purpose. The pilot's Frigate 3 covers Rifter and
        // Merlin but not Wolf, which needs 5, and Thorax needs a Cruiser skill the pilot lacks.
        AddShip("Rifter", 100, kRaceMinmatar, "Frigate=1");
        AddShip("Merlin", 100, kRaceCaldari, "Frigate=1");
        AddShip("Odd Frigate", 100, kRaceOther, "");
        AddShip("Jove Frigate", 100, 4, "");
        AddShip("Thorax", 102, kRaceGallente, "Cruiser=1");
        AddShip("Wolf", 111, kRaceMinmatar, "Frigate=5");
        pilot.name = "Tomas";
        // 8000 points, exactly level 3 for a rank 1 skill.
        pilot.skills.AddSkill("Frigate", SkillPointsForLevel(3, 1));
    }
    void AddShip(const char* name, int group, uint8_t race, const char* requirement)
    {
        auto s = std::make_unique<TShip>();
        s->typeName = name;
        // Read before the ship is added, so the IDs run from 1 (Rifter) to 6 (Wolf).
        s->typeID = static_cast<int>(ships.Count()) + 1;
        s->groupID = group;
        s->race = race;
        // An empty requirement leaves the list empty, and a ship without requirements can be flown
        // by anyone; Odd Frigate and Jove Frigate rely on this.
        if (*requirement)
            s->requiredSkills = {{requirement, nullptr}};
        ships.Add(name, std::move(s));
    }
    TBrowserTree Build(TShipTreeOptions options, const TCharacter* character)
    {
        // Each build starts with an empty log, so a test sees the lines of its latest build only.
        log.clear();
        return BuildShipTree({market, ships, favourites, master}, options, character, clock,
                             [this](std::string_view line) { log.emplace_back(line); });
    }

    // Tab-separated rows: the second field is the category's ID, the third its parent's and the
    // fourth its caption. Wolves (111) thus lies under Assault Ships (110), which lies under
    // Frigates (100). Loose has no parent and is expected beside the children of Ships.
    Strings market{"0\t2\t\tShips\t0",         "0\t100\t2\tFrigates\t2FR",   "0\t110\t100\tAssault Ships\t2AS",
                   "0\t111\t110\tWolves\t2WO", "0\t101\t2\tDestroyers\t2DE", "0\t102\t2\tCruisers\t2CR",
                   "0\t7\t\tLoose\t2LO"};
    TBaseSkillSet skills;
    TShipList ships;
    std::vector<TFavourite<TShip>> favourites;
    TMasterProcessor master;
    // Time stands still unless a test moves it, which is why the log can be compared with an exact
    // duration of zero.
    ManualClock clock{45000.0};
    TCharacter pilot{skills};
    Strings log;
};

// All ships without a character: every category stays, empty ones too.
TEST_F(ShipTree, ShowingAllKeepsEmptyCategories)
{
    const TBrowserTree t = Build({.showAll = true}, nullptr);
    EXPECT_EQ(t.nodes[0].caption, "All Ships");
    EXPECT_EQ(Children(t, 0), (Strings{"Frigates", "Destroyers", "Cruisers", "Loose"}));
    const int frigates = Child(t, 0, "Frigates");
    // Subcategories come before ships, and the ships keep the order in which the fixture added
    // them.
    EXPECT_EQ(Children(t, frigates), (Strings{"Assault Ships", "Rifter", "Merlin", "Odd Frigate", "Jove Frigate"}));
    EXPECT_EQ(t.nodes[static_cast<size_t>(Child(t, frigates, "Rifter"))].image, 1);
    EXPECT_EQ(t.nodes[static_cast<size_t>(Child(t, frigates, "Merlin"))].image, 3);
    EXPECT_EQ(t.nodes[static_cast<size_t>(Child(t, frigates, "Odd Frigate"))].image, -1);
    // Without a character there is no removal step, so these two lines are the whole log.
    EXPECT_EQ(log, (Strings{"build ship tree start", " > categories built: 00:00:00.000"}));

    EXPECT_EQ(Build({}, nullptr).nodes[0].caption, "no character selected (showing all)");
    EXPECT_EQ(Build({.favourites = true}, nullptr).nodes[0].caption, "no character selected (showing all) (favorites)");
}

// For a character: only the ships they can fly, and every category without one at or below it
// is gone, while a category holding only a deeper category with a ship stays.
TEST_F(ShipTree, ACharacterSeesWhatTheyCanFly)
{
    // Raises the skill the pilot already has from 3 to 5, which is just enough for Wolf.
    pilot.skills.AddSkill("Frigate", SkillPointsForLevel(5, 1));
    TBrowserTree t = Build({}, &pilot);
    EXPECT_EQ(t.nodes[0].caption, "Ships Tomas can fly");
    // Loose holds no ship and yet stays; Destroyers and Cruisers go.
    EXPECT_EQ(Children(t, 0), (Strings{"Frigates", "Loose"}));
    const int assault = Child(t, Child(t, 0, "Frigates"), "Assault Ships");
    // Stops here if the category is missing, before a negative index is used to look for its
    // children.
    ASSERT_GE(assault, 0);
    EXPECT_EQ(Children(t, Child(t, assault, "Wolves")), (Strings{"Wolf"}));
    // A prefix test: rfind from position 0 can only match at the start, and the time that follows
    // is left open.
    EXPECT_EQ(log.back().rfind(" > remove empty categories: ", 0), 0u);

    pilot.skills.FindSkill("Frigate")->skillPoints = SkillPointsForLevel(3, 1);
    t = Build({}, &pilot);
    EXPECT_EQ(Children(t, Child(t, 0, "Frigates")), (Strings{"Rifter", "Merlin", "Odd Frigate", "Jove Frigate"}));
    EXPECT_EQ(t.FindCategory(110), -1); // removed with its empty subcategory
}

TEST_F(ShipTree, RaceGroups)
{
    const TBrowserTree t = Build({.showAll = true, .raceGroups = true}, nullptr);
    const int frigates = Child(t, 0, "Frigates");
    // Race nodes stand where their first ship would stand. Odd Frigate, of kRaceOther, gets no
    // race node and sits directly in the category.
    EXPECT_EQ(Children(t, frigates), (Strings{"Assault Ships", "Minmatar", "Caldari", "Odd Frigate", "Jove"}));
    const TBrowserNode& jove = t.nodes[static_cast<size_t>(Child(t, frigates, "Jove"))];
    EXPECT_TRUE(jove.bold);
    EXPECT_EQ(jove.kind, TNodeKind::Race);
    EXPECT_EQ(Children(t, Child(t, frigates, "Jove")), (Strings{"Jove Frigate"}));
    EXPECT_EQ(t.nodes[static_cast<size_t>(Child(t, frigates, "Minmatar"))].image, 1);
}

// Favourites with all ships shown still hide what the character cannot fly; a favourite that
// no longer exists is passed over.
TEST_F(ShipTree, Favourites)
{
    // Thorax needs Cruiser 1, so the first build leaves Cruisers out; with showAll the category
    // returns. Destroyers holds no favourite and is missing both times.
    favourites = {{"3", ships.FindByName("Thorax")}, {"1", ships.FindByName("Rifter")}, {"999", nullptr}};
    TBrowserTree t = Build({.favourites = true}, &pilot);
    EXPECT_EQ(t.nodes[0].caption, "Ships Tomas can fly (favorites)");
    EXPECT_EQ(Children(t, 0), (Strings{"Frigates", "Loose"}));
    EXPECT_EQ(Children(t, Child(t, 0, "Frigates")), (Strings{"Rifter"}));
    t = Build({.showAll = true, .favourites = true}, &pilot);
    EXPECT_EQ(Children(t, 0), (Strings{"Frigates", "Cruisers", "Loose"}));
}

TEST_F(ShipTree, ExpansionComesBackForCategoriesThatStay)
{
    const TBrowserTree t = Build({.showAll = true}, nullptr);
    // 555 is not in the tree and yields no node. Node 0 comes first when it is asked for, and is
    // added at the end when it is not, as the second call shows.
    const std::vector<int> nodes = NodesToExpand(t, {110, 555, 0});
    EXPECT_EQ(nodes, (std::vector<int>{0, t.FindCategory(110)}));
    EXPECT_EQ(NodesToExpand(t, {102}), (std::vector<int>{t.FindCategory(102), 0}));
}

TEST(ShipProperties, RowsAndSkips)
{
    TShip s;
    s.race = 4;
    s.hiSlots = 3;
    // 37.25 is exact in binary, so the expected 37.3 fixes that a half rounds up here and not to
    // the even digit.
    s.powerOutput = 37.25;
    s.capacitorCapacity = 250;
    // Large enough to show that the value is written in full, without an exponent.
    s.mass = 1067000;
    s.shipBonusMF = 0;
    s.shipBonusMF2 = 5;
    s.basePrice = 0;
    const std::vector<TBrowserRow> rows = ShipPropertyRows(s);
    // Gives a marker for a caption without a row, so a skipped row can be told from a row with an
    // empty value.
    auto value = [&](std::string_view caption) -> std::string {
        for (const TBrowserRow& r : rows)
            if (r.caption == caption)
                return r.value;
        return "(none)";
    };
    EXPECT_EQ(rows[0].caption, "High slots"); // race 4 has no row
    EXPECT_EQ(value("High slots"), "3");
    EXPECT_EQ(value("Power output"), "37.3");
    EXPECT_EQ(value("Capacitor"), "250");
    EXPECT_EQ(value("mass"), "1067000");
    EXPECT_EQ(value("shipBonusMF"), "(none)");
    EXPECT_EQ(value("shipBonusMF2"), "(none)"); // not among the rows the list shows
    EXPECT_EQ(value("basePrice"), "(none)");
    EXPECT_EQ(value("agility"), "(none)");
    // The rows above were made before this change, so they have to be built again; the race row
    // now comes first.
    s.race = kRaceOther;
    EXPECT_EQ(ShipPropertyRows(s)[0].value, "Unknown");
}

} // namespace
} // namespace kh

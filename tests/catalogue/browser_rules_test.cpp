#include "catalogue/ammo_tree.h"
#include "catalogue/market_tree.h"
#include "catalogue/module_list.h"
#include "catalogue/ship_tree.h"
#include "characters/character.h"
#include "common/clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace kh {
namespace {

// The captions below a node, in order.
std::vector<std::string> Children(const TBrowserTree& tree, int node)
{
    std::vector<std::string> out;
    for (int c : tree.nodes[static_cast<size_t>(node)].children)
        out.push_back(tree.nodes[static_cast<size_t>(c)].caption);
    return out;
}

int Child(const TBrowserTree& tree, int node, std::string_view caption)
{
    for (int c : tree.nodes[static_cast<size_t>(node)].children)
        if (tree.nodes[static_cast<size_t>(c)].caption == caption)
            return c;
    return -1;
}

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

class ShipTree : public ::testing::Test
{
protected:
    ShipTree()
    {
        skills.LoadXmlText(R"(<s><skillCategory>
          <skill><skillName>Frigate</skillName><rank>1</rank></skill>
          <skill><skillName>Cruiser</skillName><rank>5</rank></skill>
        </skillCategory></s>)");
        AddShip("Rifter", 100, kRaceMinmatar, "Frigate=1");
        AddShip("Merlin", 100, kRaceCaldari, "Frigate=1");
        AddShip("Odd Frigate", 100, kRaceOther, "");
        AddShip("Jove Frigate", 100, 4, "");
        AddShip("Thorax", 102, kRaceGallente, "Cruiser=1");
        AddShip("Wolf", 111, kRaceMinmatar, "Frigate=5");
        pilot.name = "Tomas";
        pilot.skills.AddSkill("Frigate", SkillPointsForLevel(3, 1));
    }
    void AddShip(const char* name, int group, uint8_t race, const char* requirement)
    {
        auto s = std::make_unique<TShip>();
        s->typeName = name;
        s->typeID = static_cast<int>(ships.Count()) + 1;
        s->groupID = group;
        s->race = race;
        if (*requirement)
            s->requiredSkills = {{requirement, nullptr}};
        ships.Add(name, std::move(s));
    }
    TBrowserTree Build(TShipTreeOptions options, const TCharacter* character)
    {
        log.clear();
        return BuildShipTree({market, ships, favourites, master}, options, character, clock,
                             [this](std::string_view line) { log.emplace_back(line); });
    }

    Strings market{"0\t2\t\tShips\t0",         "0\t100\t2\tFrigates\t2FR",   "0\t110\t100\tAssault Ships\t2AS",
                   "0\t111\t110\tWolves\t2WO", "0\t101\t2\tDestroyers\t2DE", "0\t102\t2\tCruisers\t2CR",
                   "0\t7\t\tLoose\t2LO"};
    TBaseSkillSet skills;
    TShipList ships;
    std::vector<TFavourite<TShip>> favourites;
    TMasterProcessor master;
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
    EXPECT_EQ(Children(t, frigates), (Strings{"Assault Ships", "Rifter", "Merlin", "Odd Frigate", "Jove Frigate"}));
    EXPECT_EQ(t.nodes[static_cast<size_t>(Child(t, frigates, "Rifter"))].image, 1);
    EXPECT_EQ(t.nodes[static_cast<size_t>(Child(t, frigates, "Merlin"))].image, 3);
    EXPECT_EQ(t.nodes[static_cast<size_t>(Child(t, frigates, "Odd Frigate"))].image, -1);
    EXPECT_EQ(log, (Strings{"build ship tree start", " > categories built: 00:00:00.000"}));

    EXPECT_EQ(Build({}, nullptr).nodes[0].caption, "no character selected (showing all)");
    EXPECT_EQ(Build({.favourites = true}, nullptr).nodes[0].caption, "no character selected (showing all) (favorites)");
}

// For a character: only the ships they can fly, and every category without one at or below it
// is gone, while a category holding only a deeper category with a ship stays.
TEST_F(ShipTree, ACharacterSeesWhatTheyCanFly)
{
    pilot.skills.AddSkill("Frigate", SkillPointsForLevel(5, 1));
    TBrowserTree t = Build({}, &pilot);
    EXPECT_EQ(t.nodes[0].caption, "Ships Tomas can fly");
    EXPECT_EQ(Children(t, 0), (Strings{"Frigates", "Loose"}));
    const int assault = Child(t, Child(t, 0, "Frigates"), "Assault Ships");
    ASSERT_GE(assault, 0);
    EXPECT_EQ(Children(t, Child(t, assault, "Wolves")), (Strings{"Wolf"}));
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
    const std::vector<int> nodes = NodesToExpand(t, {110, 555, 0});
    EXPECT_EQ(nodes, (std::vector<int>{0, t.FindCategory(110)}));
    EXPECT_EQ(NodesToExpand(t, {102}), (std::vector<int>{t.FindCategory(102), 0}));
}

TEST(ShipProperties, RowsAndSkips)
{
    TShip s;
    s.race = 4;
    s.hiSlots = 3;
    s.powerOutput = 37.25;
    s.capacitorCapacity = 250;
    s.mass = 1067000;
    s.shipBonusMF = 0;
    s.shipBonusMF2 = 5;
    s.basePrice = 0;
    const std::vector<TBrowserRow> rows = ShipPropertyRows(s);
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
    s.race = kRaceOther;
    EXPECT_EQ(ShipPropertyRows(s)[0].value, "Unknown");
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

class ModuleBrowser : public ::testing::Test
{
protected:
    ModuleBrowser()
    {
        skills.LoadXmlText("<s><skillCategory><skill><skillName>Gunnery</skillName><rank>1</rank></skill>"
                           "</skillCategory></s>");
        modules.marketLines = {"0\t1\t\tShip Equipment\t0",       "0\t10\t1\tTurrets\t1",
                               "0\t11\t10\tSmall Turrets\t1",     "0\t24\t1\tShield Boosters\t1",
                               "0\t200\t3\tProjectile Ammo\t4PR", "0\t201\t200\tSmall Projectile Ammo\t4PS",
                               "0\t45\t3\tOdd Code\t45"};
        modules.RebuildMarketPaths(0, 0);
        Add("125mm Gatling AutoCannon I", 11, kSlotHigh, "Gunnery=1");
        Add("Small Shield Booster I", 24, kSlotMedium, "");
        Add("Gatling Rig", 11, kSlotNone, "");
        Add("Nameless Group Gun", 400, kSlotHigh, "");
        Add("EMP S", 201, kSlotNone, "Gunnery=1");
        Add("Odd Charge", 45, kSlotNone, "");
        pilot.name = "Tomas";
    }
    TModule* Add(const char* name, int group, uint8_t slot, const char* requirement)
    {
        auto m = std::make_unique<TModule>(&modules);
        m->typeName = name;
        m->typeID = static_cast<int>(modules.Count()) + 1;
        m->groupID = group;
        m->typeSlot = slot;
        if (*requirement)
            m->requiredSkills = {{requirement, nullptr}};
        TModule* raw = m.get();
        modules.Add(name, std::move(m));
        return raw;
    }
    Strings Names(const TModuleListContents& c)
    {
        Strings out;
        for (const TModuleListRow& r : c.rows)
            out.push_back(r.module->typeName + (r.red ? " (red)" : ""));
        return out;
    }

    TBaseSkillSet skills;
    TModuleList modules;
    std::vector<TFavourite<TModule>> favourites;
    TCharacter pilot{skills};
    ManualClock clock{45000.0};
};

TEST_F(ModuleBrowser, TreeAndPlaces)
{
    Strings log;
    const TBrowserTree t =
        BuildModuleTree(modules.marketLines, {}, &pilot, clock, [&](std::string_view l) { log.emplace_back(l); });
    EXPECT_EQ(t.nodes[0].caption, "Modules Tomas can equip");
    EXPECT_EQ(Children(t, 0), (Strings{"Turrets", "Shield Boosters"})); // "Ship Equipment" is coded 0
    const int small = Child(t, Child(t, 0, "Turrets"), "Small Turrets");
    EXPECT_EQ(PlaceText(t, small), "Turrets>Small Turrets");
    EXPECT_EQ(PlaceText(t, 0), "complete tree");
    EXPECT_EQ(t.nodes[static_cast<size_t>(small)].image, -1);
    EXPECT_EQ(log, (Strings{"build module tree start", " > categories built: 00:00:00.000"}));
    EXPECT_EQ(
        BuildModuleTree(modules.marketLines, {.showAll = true, .favourites = true}, &pilot, clock).nodes[0].caption,
        "All Modules (favorites)");
}

// A category lists what is filed at or below it; slotless types never; what the character
// cannot equip only when all are shown, then in red.
TEST_F(ModuleBrowser, ListForACategory)
{
    EXPECT_EQ(Names(FillModuleList(modules, favourites, {}, {}, nullptr, 10, "Turrets")),
              (Strings{"125mm Gatling AutoCannon I"}));
    const TModuleListContents none = FillModuleList(modules, favourites, {}, {}, &pilot, 10, "Turrets");
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.caption, "Turrets (0)");
    EXPECT_EQ(Names(FillModuleList(modules, favourites, {.showAll = true}, {}, &pilot, 1, "Ship Equipment")),
              (Strings{"125mm Gatling AutoCannon I (red)", "Small Shield Booster I"}));
    EXPECT_EQ(FillModuleList(modules, favourites, {}, {}, nullptr, 0, "complete tree").caption, "complete tree (0)");
    EXPECT_FALSE(InCategory(*modules.Find("Nameless Group Gun"), 1, modules));
    EXPECT_TRUE(InCategory(*modules.Find("Nameless Group Gun"), std::nullopt, modules));
}

TEST_F(ModuleBrowser, FilterAndFavourites)
{
    const TModuleFilter gat{true, "GAT", nullptr};
    EXPECT_EQ(Names(FillModuleList(modules, favourites, {}, gat, nullptr, std::nullopt, "search results")),
              (Strings{"125mm Gatling AutoCannon I"}));
    const TModuleListContents empty =
        FillModuleList(modules, favourites, {}, {true, "", nullptr}, nullptr, std::nullopt, "search results");
    EXPECT_EQ(empty.caption, "search results (0)");
    EXPECT_EQ(Names(FillModuleList(modules, favourites, {}, {true, "group", nullptr}, nullptr, std::nullopt, "x")),
              (Strings{"Nameless Group Gun"})); // found through the filter though in no category
    favourites = {{"2", modules.Find("Small Shield Booster I")}, {"77", nullptr}};
    EXPECT_EQ(Names(FillModuleList(modules, favourites, {.favourites = true}, {}, nullptr, 1, "Ship Equipment")),
              (Strings{"Small Shield Booster I"}));
}

TEST(ModuleProperties, TypeSizeAndCharges)
{
    TModule gun;
    gun.WeaponClass = 0;
    gun.chargeSize = 2;
    gun.cpu = 9.5;
    gun.damageMultiplier = 1; // a multiplier of 1 is left out
    gun.basePrice = 0;
    std::vector<TBrowserRow> rows = ModulePropertyRows(gun, false);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].caption + "=" + rows[0].value, "size=small");
    EXPECT_EQ(rows[1].caption + "=" + rows[1].value, "type=projectile");
    EXPECT_EQ(rows[2].caption + "=" + rows[2].value, "cpu=9.5");
    EXPECT_EQ(rows.back().caption, "basePrice");

    TModule ammo;
    ammo.launcherGroup = 4;
    ammo.WeaponClass = 5; // no weapon type of its own
    ammo.chargeRate = 1;
    ammo.mass = 0.1;
    ammo.rangeBonus = 0.5;
    ammo.basePrice = 100;
    rows = ModulePropertyRows(ammo, true);
    Strings order;
    for (const TBrowserRow& r : rows)
        order.push_back(r.caption + "=" + r.value);
    EXPECT_EQ(order,
              (Strings{"size=unknown", "type=hybrid", "chargeRate=1", "mass=0.1", "rangeBonus=0.5", "groupID=0"}));
    order.clear();
    for (const TBrowserRow& r : ModulePropertyRows(ammo, false)) // as a module: no type, no mass, a price
        order.push_back(r.caption + "=" + r.value);
    EXPECT_EQ(order, (Strings{"size=unknown", "chargeRate=1", "groupID=0", "basePrice=100"}));
    EXPECT_EQ(SlotPictureName(gun, false), "32_HISLOT");
    EXPECT_EQ(SlotPictureName(gun, true), "32_disabled");
    EXPECT_EQ(ModuleRowHint(gun), "high slot, CPU 9.5");
    TModule rig;
    rig.typeSlot = kSlotRig;
    rig.upgradeCost = 50;
    rig.rigSize = 2;
    EXPECT_EQ(SlotPictureName(rig, false), "32_RIGSLOT");
    EXPECT_EQ(ModuleRowHint(rig), "rig slot, calibration 50");
    order.clear();
    for (const TBrowserRow& r : ModulePropertyRows(rig, false))
        order.push_back(r.caption + "=" + r.value);
    EXPECT_EQ(order, (Strings{"upgradeCost=50", "rigSize=2", "groupID=0", "basePrice=0"}));
    TModule drone;
    drone.typeSlot = kSlotDrone;
    EXPECT_EQ(ModuleRowHint(drone), "drone bay");
}

TEST_F(ModuleBrowser, AmmoTree)
{
    modules.marketLines.push_back("broken line");
    Strings log;
    TAmmoTreeResult r =
        BuildAmmoTree(modules, false, {}, &pilot, clock, [&](std::string_view l) { log.emplace_back(l); });
    EXPECT_EQ(r.tree.nodes[0].caption, "Ammo Tomas can use");
    EXPECT_EQ(Children(r.tree, 0), (Strings{"Projectile Ammo"}));
    EXPECT_TRUE(Children(r.tree, Child(r.tree, Child(r.tree, 0, "Projectile Ammo"), "Small Projectile Ammo")).empty());
    EXPECT_EQ(r.badLines, (Strings{"broken line"}));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], " > add ammo: 00:00:00.000");

    r = BuildAmmoTree(modules, true, {}, &pilot, clock);
    EXPECT_EQ(r.tree.nodes[0].caption, "All Ammo");
    EXPECT_EQ(Children(r.tree, Child(r.tree, Child(r.tree, 0, "Projectile Ammo"), "Small Projectile Ammo")),
              (Strings{"EMP S"}));

    // The filter lists every matching type flat below the root, charges or not.
    r = BuildAmmoTree(modules, false, {true, "g", nullptr}, nullptr, clock);
    EXPECT_EQ(Children(r.tree, 0),
              (Strings{"125mm Gatling AutoCannon I", "Gatling Rig", "Nameless Group Gun", "Odd Charge"}));
    EXPECT_TRUE(r.badLines.empty());
    r = BuildAmmoTree(modules, false, {true, "", nullptr}, nullptr, clock);
    EXPECT_EQ(r.tree.nodes.size(), 1u);
    EXPECT_EQ(BuildAmmoTree(modules, false, {}, nullptr, clock).tree.nodes[0].caption,
              "no character selected (showing all)");
}

} // namespace
} // namespace kh

#include "catalogue/module_list.h"
#include "catalogue_support.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

using test::Child;
using test::Children;
using Strings = std::vector<std::string>;

class ModuleList : public test::ModuleMarket
{};

TEST_F(ModuleList, TreeAndPlaces)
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
TEST_F(ModuleList, ListForACategory)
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

TEST_F(ModuleList, FilterAndFavourites)
{
    const TModuleFilter gat{true, "GAT", nullptr, {}};
    EXPECT_EQ(Names(FillModuleList(modules, favourites, {}, gat, nullptr, std::nullopt, "search results")),
              (Strings{"125mm Gatling AutoCannon I"}));
    const TModuleListContents empty =
        FillModuleList(modules, favourites, {}, {true, "", nullptr, {}}, nullptr, std::nullopt, "search results");
    EXPECT_EQ(empty.caption, "search results (0)");
    EXPECT_EQ(Names(FillModuleList(modules, favourites, {}, {true, "group", nullptr, {}}, nullptr, std::nullopt, "x")),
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

} // namespace
} // namespace kh

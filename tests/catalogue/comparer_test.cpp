#include "catalogue/comparer.h"

#include <gtest/gtest.h>

#include <memory>

namespace kh {
namespace {

using Strings = std::vector<std::string>;

Strings Captions(const TComparer& c)
{
    Strings out;
    for (const auto& col : c.Columns())
        out.push_back(col.caption);
    return out;
}

Strings Names(const TComparer& c)
{
    Strings out;
    for (const auto& r : c.Rows())
        out.push_back(r.item.name);
    return out;
}

std::unique_ptr<TShip> Ship(const char* name, double power, double mass, double speed)
{
    auto s = std::make_unique<TShip>();
    s->typeName = name;
    s->race = kRaceMinmatar;
    s->hiSlots = 3;
    s->powerOutput = power;
    s->mass = mass;
    s->maxVelocity = speed;
    return s;
}

// Without a definition file the ship comparer shows only names until properties are ticked;
// the definition file's properties are columns as soon as a ship has them, in counting order.
TEST(Comparer, ShipColumnsFollowTheTicks)
{
    auto a = Ship("Rifter", 1100, 1067000, 400);
    auto b = Ship("Breacher", 900, kUnset, 350);
    TComparer plain(TCompareKind::Ships);
    EXPECT_TRUE(plain.AddShip(a.get()));
    EXPECT_FALSE(plain.AddShip(a.get()));
    EXPECT_FALSE(plain.AddModule(nullptr));
    plain.AddShip(b.get());
    EXPECT_EQ(Captions(plain), Strings{"Name"});
    EXPECT_EQ(plain.Columns()[0].width, 150);
    EXPECT_EQ(plain.CheckList().front(), (std::pair<std::string, bool>{"Race", false}));
    EXPECT_EQ(plain.DefinitionFileText(), "");

    TComparer c(TCompareKind::Ships);
    c.ReadDefinitionFile("mass\r\nspeed\r\n");
    c.AddShip(a.get());
    c.AddShip(b.get());
    EXPECT_EQ(Captions(c), (Strings{"Name", "Speed", "mass"}));
    EXPECT_EQ(c.Rows()[1].cells, (Strings{"350", ""}));
    EXPECT_EQ(c.Columns()[1].width, 35);

    // A tick rebuilds from a reset: the name column comes back 100 wide, others keep theirs.
    c.SetColumnWidth("Name", 180);
    c.SetColumnWidth("mass", 90);
    c.SetTicked("Power", true);
    EXPECT_EQ(Captions(c), (Strings{"Name", "Power", "Speed", "mass"}));
    EXPECT_EQ(c.Columns()[0].width, 100);
    EXPECT_EQ(c.Columns()[3].width, 90);
    EXPECT_NE(c.WidthFileText().find("mass=90\r\n"), std::string::npos);
    EXPECT_EQ(c.DefinitionFileText(), "mass\r\nspeed\r\n");

    // Columns dragged into a new order keep it through the next rebuild.
    c.MoveColumns({"Name", "mass", "Power", "Speed"});
    auto third = Ship("Slasher", 800, 1000000, 450);
    c.AddShip(third.get());
    EXPECT_EQ(Captions(c), (Strings{"Name", "mass", "Power", "Speed"}));
    EXPECT_EQ(c.Rows()[2].cells, (Strings{"1000000", "800", "450"}));

    // A property no compared ship has leaves the columns but not the check list.
    c.Clear();
    EXPECT_EQ(Captions(c), Strings{"Name"});
    c.AddShip(b.get());
    EXPECT_EQ(Captions(c), (Strings{"Name", "Power", "Speed"}));
    EXPECT_TRUE(
        std::any_of(c.CheckList().begin(), c.CheckList().end(), [](const auto& e) { return e.first == "mass"; }));
}

// Every module property starts ticked; "Size" and "Type" sort as text, numbers as numbers, and
// a row without a value comes last both ways.
TEST(Comparer, ModulesAndSorting)
{
    TModule gun, plate, booster;
    gun.typeName = "Gun";
    gun.WeaponClass = 0;
    gun.chargeSize = 2;
    gun.cpu = 10;
    plate.typeName = "plate";
    plate.cpu = 9;
    plate.power = 100;
    booster.typeName = "Booster";
    booster.cpu = 25;
    TComparer c(TCompareKind::Modules);
    EXPECT_FALSE(c.AddShip(nullptr));
    for (const TModule* m : {&gun, &plate, &booster})
        c.AddModule(m);
    // Columns stand in the order their properties were first counted: the gun has no power.
    EXPECT_EQ(Captions(c), (Strings{"Name", "Size", "Type", "cpu", "groupID", "basePrice", "power"}));
    EXPECT_EQ(c.Rows()[0].cells[1], "projectile");

    c.SortBy("cpu");
    EXPECT_EQ(Names(c), (Strings{"plate", "Gun", "Booster"}));
    c.SortBy("cpu");
    EXPECT_EQ(Names(c), (Strings{"Booster", "Gun", "plate"}));
    c.SortBy("power");
    EXPECT_EQ(Names(c), (Strings{"plate", "Booster", "Gun"}));
    c.SortBy("power");
    EXPECT_TRUE(!c.SortAscending());
    EXPECT_EQ(Names(c).front(), "plate"); // the only one with a value; the others last
    c.SortBy("Name");
    EXPECT_EQ(Names(c), (Strings{"Booster", "Gun", "plate"}));
    c.SortBy("Size");
    EXPECT_EQ(Names(c).front(), "Gun");
}

// Text columns of ships compare as text: 1100 comes before 900.
TEST(Comparer, ShipTextColumnsSortAsText)
{
    auto a = Ship("A", 900, 2, 1);
    auto b = Ship("B", 1100, 10, 1);
    TComparer c(TCompareKind::Ships);
    c.ReadDefinitionFile("Power\nmass");
    c.AddShip(a.get());
    c.AddShip(b.get());
    c.SortBy("Power");
    EXPECT_EQ(Names(c), (Strings{"B", "A"}));
    c.SortBy("mass");
    EXPECT_EQ(Names(c), (Strings{"A", "B"}));
}

TEST(Comparer, ColumnFiles)
{
    TComparer c(TCompareKind::Ships);
    c.ReadWidthFile("Name=200\r\nmass=abc\r\nbroken line\r\nSpeed=60\r\n");
    EXPECT_EQ(c.RememberedWidth("name", 150), 200);
    EXPECT_EQ(c.RememberedWidth("mass", 35), 35);
    EXPECT_EQ(c.RememberedWidth("Speed", 35), 60);
    EXPECT_EQ(c.WidthFileText(), "Name=200\r\nmass=abc\r\nSpeed=60\r\n"); // entries are kept as read
    EXPECT_EQ(ComparerCaption(0), "Compare Ships");
    EXPECT_EQ(ComparerCaption(1), "Compare Modules");
    EXPECT_EQ(ComparerCaption(2), "Unknown Type!");
}

} // namespace
} // namespace kh

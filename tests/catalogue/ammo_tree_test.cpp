#include "catalogue/ammo_tree.h"
#include "catalogue_support.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

using test::Child;
using test::Children;
using Strings = std::vector<std::string>;

class AmmoTree : public test::ModuleMarket
{};

TEST_F(AmmoTree, AmmoTree)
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
    r = BuildAmmoTree(modules, false, {true, "g", nullptr, {}}, nullptr, clock);
    EXPECT_EQ(Children(r.tree, 0),
              (Strings{"125mm Gatling AutoCannon I", "Gatling Rig", "Nameless Group Gun", "Odd Charge"}));
    EXPECT_TRUE(r.badLines.empty());
    r = BuildAmmoTree(modules, false, {true, "", nullptr, {}}, nullptr, clock);
    EXPECT_EQ(r.tree.nodes.size(), 1u);
    EXPECT_EQ(BuildAmmoTree(modules, false, {}, nullptr, clock).tree.nodes[0].caption,
              "no character selected (showing all)");
}

} // namespace
} // namespace kh

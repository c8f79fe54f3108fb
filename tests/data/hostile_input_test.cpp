// Data files built to hurt: each loads (or is refused with a message) with memory and time that
// grow with its size, not faster.
#include "data/module.h"
#include "data/ship.h"
#include "data/xml_records.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

constexpr const char* kTwoShips =
    R"(<ships><type><typeName>Alpha</typeName></type><type><typeName>Beta</typeName></type></ships>)";

std::string ShipEffects(std::string_view body)
{
    return "<shipEffects><version>1</version>" + std::string(body) + "</shipEffects>";
}

TEST(HostileShipEffects, CopiesOfItselfAndCyclesCopyNothingMore)
{
    const std::string effect = "<effect><type>armorResist</type><value>5</value></effect>";
    std::string selfCopies = "<ship><name>Alpha</name>" + effect;
    for (int i = 0; i < 40; ++i)
        selfCopies += "<copy>Alpha</copy>";
    selfCopies += "</ship>";
    TShipList self;
    self.Load(kTwoShips, ShipEffects(selfCopies));
    EXPECT_EQ(self.FindByName("Alpha")->shipTypeEffects.size(), 1u);

    // Alpha and Beta copy each other over and over: the first copy closes the cycle, so each keeps
    // its own effect and nothing more.
    std::string cycle;
    for (int i = 0; i < 20; ++i)
        cycle += "<ship><name>Alpha</name>" + std::string(i == 0 ? effect : "") +
                 "<copy>Beta</copy></ship><ship><name>Beta</name>" + (i == 0 ? effect : "") +
                 "<copy>Alpha</copy></ship>";
    TShipList cyclic;
    cyclic.Load(kTwoShips, ShipEffects(cycle));
    EXPECT_EQ(cyclic.FindByName("Alpha")->shipTypeEffects.size(), 1u);
    EXPECT_EQ(cyclic.FindByName("Beta")->shipTypeEffects.size(), 1u);

    // An ordinary copy still copies every effect, and a ship may copy two that share nothing.
    TShipList plain;
    plain.Load(kTwoShips, ShipEffects("<ship><name>Alpha</name>" + effect + effect +
                                      "</ship><ship><name>Beta</name><copy>Alpha</copy></ship>"));
    EXPECT_EQ(plain.FindByName("Beta")->shipTypeEffects.size(), 2u);
}

TEST(HostileXml, NestingBeyondAnyDataFileIsRefused)
{
    std::string deep;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        deep += "<a>x";
    for (int i = 0; i < depth; ++i)
        deep += "</a>";
    const TXmlScan scan = CollectRecords(deep);
    EXPECT_FALSE(scan.ok);
    EXPECT_NE(scan.error.find("elements nested deeper than 32"), std::string::npos) << scan.error;
    EXPECT_LE(scan.nodes.size(), kMaxXmlDepth); // the records before the fault

    // The deepest nesting allowed still reads, with its whole path.
    std::string ok;
    for (size_t i = 0; i < kMaxXmlDepth; ++i)
        ok += "<b>";
    ok += "y";
    for (size_t i = 0; i < kMaxXmlDepth; ++i)
        ok += "</b>";
    const TXmlScan fine = CollectRecords(ok);
    ASSERT_TRUE(fine.ok) << fine.error;
    ASSERT_EQ(fine.nodes.size(), 1u);
    EXPECT_EQ(fine.nodes[0].path.size(), 2 * kMaxXmlDepth);
}

TEST(HostileMarket, CyclesEndAndEachGroupIsBuiltOnce)
{
    test::TempDir dir;
    // 20,000 lines of a group that is its own parent, and two groups that are each other's.
    std::string text = "x\t7\t8\tSeven\nx\t8\t7\tEight\n";
    for (int i = 0; i < 20000; ++i)
        text += "x\t5\t5\tLoop\n";
    auto market = dir.Write("market.txt", text);
    TModuleList list;
    ASSERT_TRUE(list.LoadMarket(market, dir.Path()));
    EXPECT_EQ(list.GroupNamePath(5), "loop#");
    EXPECT_EQ(list.GroupNamePath(7), "seven#");       // its parent 8 stands on no line above
    EXPECT_EQ(list.GroupNamePath(8), "eight#seven#"); // 8 -> 7 -> 8 ends at the cycle
    // One cache line per market line, each as short as its path.
    const auto size = std::filesystem::file_size(dir / "groupCache.txt");
    EXPECT_LT(size, 20002u * 16 + 200);
}

// Whole-number and decimal fields that hold no usable number: a whole number becomes -1 (a slot
// count of -1 opens no slots of that row), a decimal becomes unset; neither reaches a calculation as
// NaN, infinity or a wrapped value.
TEST(HostileShipData, CountsAndDecimalsThatAreNoNumbers)
{
    TShipList ships;
    ships.Load(R"(<ships><type><typeName>Odd</typeName><bonus><hiSlots>99999999999</hiSlots>
        <medSlots>-nan</medSlots><lowSlots>3</lowSlots><capacitorCapacity>-nan</capacitorCapacity>
        <rechargeRate>inf</rechargeRate></bonus></type></ships>)",
               ShipEffects(""));
    const TShip* odd = ships.FindByName("Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->hiSlots, -1);
    EXPECT_EQ(odd->medSlots, -1);
    EXPECT_EQ(odd->lowSlots, 3);
    EXPECT_EQ(odd->capacitorCapacity, -1);
    EXPECT_TRUE(IsUnset(odd->rechargeRate));
}

} // namespace
} // namespace kh

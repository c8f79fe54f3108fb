/*
 * Checks the plain-text form of a fit in both directions against a hand-made world of five modules
 * and one ship. Reading turns text into a set-up plus lists of the lines that could not be placed;
 * writing goes from a live fit to text. The round trip joins the two through ApplySetup, which
 * needs the same module and ship lists the text was read with.
 */
#include "data/master.h"
#include "engine/fit_text.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

class FitTextTest : public ::testing::Test
{
protected:
    FitTextTest() : fit(&effects)
    {
        modules.Load(R"(<m>
          <type><typeName>200mm AutoCannon I</typeName><typeID>1</typeID><typeSlot>H</typeSlot>
            <bonus><chargeGroup>Ammo</chargeGroup><chargeSize>Small</chargeSize></bonus></type>
          <type><typeName>EMP S</typeName><typeID>2</typeID><typeSlot>none</typeSlot>
            <bonus><launcherGroup>Projectile Weapon</launcherGroup><chargeSize>Small</chargeSize></bonus></type>
          <type><typeName>EMP M</typeName><typeID>3</typeID><typeSlot>none</typeSlot>
            <bonus><launcherGroup>Projectile Weapon</launcherGroup><chargeSize>Medium</chargeSize></bonus></type>
          <type><typeName>Warp Disruptor I</typeName><typeID>4</typeID><typeSlot>M</typeSlot></type>
          <type><typeName>Damage Control I</typeName><typeID>5</typeID><typeSlot>L</typeSlot></type>
        </m>)");
        // This runs after Load and before a charge is matched to the cannon, because the XML above
        // states no weapon class for it.
        for (const auto& e : modules)
            TMasterProcessor::DeriveWeaponClass(*e.object);
        ships.Load("<s><type><typeName>Rifter</typeName><typeID>587</typeID><bonus><hiSlots>3</hiSlots>"
                   "<medSlots>2</medSlots><lowSlots>2</lowSlots></bonus></type></s>",
                   "");
        effects.modules = &modules;
        effects.ships = &ships;
    }
    TModuleList modules;
    TShipList ships;
    TEffects effects;
    // Declared after effects, whose address its constructor takes, so effects is built first and
    // destroyed last.
    TFit fit;
};

// Racks, empty slots, charges, "/offline", and what a fit cannot hold, each reported.
TEST_F(FitTextTest, ReadsAFit)
{
    // The ship opens 3 high, 2 medium and 2 low slots. The third Warp Disruptor therefore finds no
    // medium slot, and the lower-case empty line uses up high slot 1, which puts the cannons in 2
    // and 3.
    const TFitText t = ReadFitText("\n[Rifter, Fleet Tackle]\r\nDamage Control I /offline\n[Empty Low slot]\n\n"
                                   "Warp Disruptor I\nWarp Disruptor I\nWarp Disruptor I\n\n[empty high slot]\n"
                                   "200mm AutoCannon I, EMP S\n200mm AutoCannon I,EMP M\nSmall Rig I\n\nGarde I x5\n"
                                   "EMP S\nReplicant Sword",
                                   ships, modules);
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_EQ(t.shipName, "Rifter");
    EXPECT_EQ(t.fitName, "Fleet Tackle");
    EXPECT_EQ(t.setup.ShipID, 587);
    // One low, two medium and two high modules; empty slots move the numbering on but get no
    // entry.
    ASSERT_EQ(t.setup.Slots.size(), 5u);
    EXPECT_EQ(t.setup.Slots[0].SlotType, kSlotLow);
    EXPECT_FALSE(t.setup.Slots[0].IsActive);
    EXPECT_EQ(t.setup.Slots[3].SlotNr, 2); // after the empty high slot
    EXPECT_EQ(t.setup.Slots[3].ChargeID, 2);
    EXPECT_EQ(t.setup.Slots[4].ChargeID, 0); // EMP M does not fit a small cannon
    EXPECT_EQ(t.unknown, (std::vector<std::string>{"Small Rig I", "Replicant Sword"}));
    // A line with a count is skipped even though its name is in no list, while EMP S is a known
    // type that goes in no slot.
    EXPECT_EQ(t.skipped, (std::vector<std::string>{"Garde I x5", "EMP S"}));
    EXPECT_EQ(t.noSlot, std::vector<std::string>{"Warp Disruptor I"});
    EXPECT_EQ(t.badCharges, std::vector<std::string>{"EMP M (200mm AutoCannon I)"});
    EXPECT_NE(t.Report().find("no slot left for:\n  Warp Disruptor I"), std::string::npos);
}

// What is not a fit says so once and gives nothing to apply.
TEST_F(FitTextTest, RefusesWhatIsNoFit)
{
    // The last text has a valid header for a known ship, so only its length, over 11 MiB, can be
    // the reason for refusal.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {{"", std::string(kNotAFitText)},
                 {"2 x Tritanium\n5 x Pyerite", std::string(kNotAFitText)},
                 {"[Test]\nDamage Control I", std::string(kNotAFitText)},
                 {"[Nonexistent Hull, x]\nDamage Control I", "the fit's ship \"Nonexistent Hull\" is not known"},
                 {"[, ]", "the fit's ship \"\" is not known"},
                 {"[Rifter, a]" + std::string(11 << 20, 'x'), std::string(kFitTextTooLong)}};
    for (const auto& c : cases) {
        const TFitText t = ReadFitText(c.text, ships, modules);
        // Cut to 40 characters so that a failure does not print the huge last text.
        EXPECT_FALSE(t.ok) << c.text.substr(0, 40);
        EXPECT_EQ(t.error, c.error);
    }
}

// Writing and reading back gives the same fit: slots, charges, offline modules, empty slots.
TEST_F(FitTextTest, RoundTrip)
{
    fit.SetShip(ships.FindByTypeID(587));
    // High slots 1 and 3 stay empty, so the text must keep the gap on both sides.
    fit.SetModule(fit.Slot(kSlotHigh, 2), modules.FindByTypeID(1));
    fit.SetCharge(fit.Slot(kSlotHigh, 2), modules.FindByTypeID(2));
    fit.SetActive(fit.Slot(kSlotHigh, 2), true);
    fit.SetModule(fit.Slot(kSlotLow, 2), modules.FindByTypeID(5));
    fit.SetActive(fit.Slot(kSlotLow, 2), false);
    const std::string text = WriteFitText(fit, "Test fit");
    EXPECT_EQ(text, "[Rifter, Test fit]\n\n[Empty Low slot]\nDamage Control I /offline\n\n[Empty Med slot]\n"
                    "[Empty Med slot]\n\n[Empty High slot]\n200mm AutoCannon I, EMP S\n[Empty High slot]\n");
    const TFitText back = ReadFitText(text, ships, modules);
    ASSERT_TRUE(back.ok);
    TFit again(&effects);
    ASSERT_TRUE(ApplySetup(again, back.setup, ships, modules));
    // Comparing the text again covers every slot without looking at each one.
    EXPECT_EQ(WriteFitText(again, "Test fit"), text);
    EXPECT_TRUE(back.Report().empty());
}

} // namespace
} // namespace kh

#include "rules/calc.h"
#include "rules/rules.h"
#include "support/small_world.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

class Calc : public test::SmallWorld
{};

TEST_F(Calc, CpuSampleOfTheCalculation)
{
    AddEffect(effects.staticModules, "Weapon Upgrades", acCpuNeed, -5, esStaticModules, {M("Chip")});
    AddEffect(effects.staticShip, "Electronics", acCpuOutput, 5, esStaticShip);
    auto pilot = Pilot({{"Weapon Upgrades", 4}, {"Electronics", 5}});
    fit.SetCharacter(pilot.get());
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip"));
    // The fit is computed anew at each change: its ship is read afresh each time.
    auto ship = [this]() -> const TFittedShip& { return fit.DisplayShip(); };
    EXPECT_DOUBLE_EQ(ship().cpuUsed, 16);
    EXPECT_DOUBLE_EQ(ship().cpuOutput, 125);
    TShipLabels l = ShowShip(ship(), clock);
    EXPECT_EQ(l.cpu, "16/125");
    EXPECT_FALSE(l.cpuOver);
    EXPECT_EQ(ship().StaticModuleLog.size(), 1u);
    EXPECT_EQ(ship().StaticModuleLog[0].text, "  Weapon Upgrades 4: decreases CPU need of Chip from 20 to 16");
    EXPECT_EQ(ship().StaticShipLog[0].text, "  Electronics 5: increased CPU from 100 to 125");
    EXPECT_TRUE(fit.Modified());

    // Switched off, the module counts for nothing.
    fit.SetActive(fit.Slot(kSlotLow, 1), false);
    EXPECT_DOUBLE_EQ(ship().cpuUsed, 0);
    // Without a character the raw values combine and the log shows the hint.
    fit.SetCharacter(nullptr);
    fit.SetActive(fit.Slot(kSlotLow, 1), true);
    EXPECT_DOUBLE_EQ(ship().cpuUsed, 20);
    EXPECT_DOUBLE_EQ(ship().cpuOutput, 100);
    EXPECT_EQ(ShowEffectLog(fit.Result(), 1),
              "\n" + std::string(kNoCharacterEffects) + "\n\n" + std::string(kImportHint) + "\n");
    EXPECT_EQ(ShowEffectLog(fit.Result(), 3), "\n" + std::string(kNoCharacterEffects) + "\n");
}

TEST_F(Calc, StackedMembranesTargetRangeAndRedPower)
{
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Membrane"));
    fit.SetModule(fit.Slot(kSlotLow, 2), M("Membrane"));
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Booster"));
    fit.SetModule(fit.Slot(kSlotHigh, 1), M("Blaster"));
    fit.SetModule(fit.Slot(kSlotMedium, 2), M("Battery"));
    // The fit is computed anew at each change: its ship is read afresh each time.
    auto ship = [this]() -> const TFittedShip& { return fit.DisplayShip(); };
    TShipLabels l = ShowShip(ship(), clock);
    EXPECT_EQ(l.armorEm, "69.18 %");
    EXPECT_NEAR(ship().ResonanceNow(rkArmorEm), 1 - 0.5 * 0.616423, 1e-6);
    EXPECT_EQ(ship().maxTargetRange, 24000); // the booster's 20 %; it is active, so it is no resistance
    EXPECT_EQ(l.power, "27.1/50");
    // Unset ship values stay unset through the module steps.
    EXPECT_TRUE(IsUnset(ship().capacitorCapacity));
    EXPECT_EQ(ship().turretSlotsLeft, 0);

    // Two blasters (25.13 each) and a membrane (1) need 51.26 of 50; a module giving back 1 leaves
    // 50.26, still over: the label reads 50.3/50 and is red.
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Blaster")); // fitting rules are the view's; the file trusts
    fit.SetModule(fit.Slot(kSlotLow, 2), nullptr);
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Membrane"));
    TModule giver;
    giver.typeName = "Giver";
    giver.power = -1;
    giver.typeSlot = kSlotMedium;
    fit.SetModule(fit.Slot(kSlotMedium, 3), &giver);
    l = ShowShip(ship(), clock);
    EXPECT_NEAR(ship().powerUsed, 50.26, 1e-9);
    EXPECT_EQ(l.power, "50.3/50");
    EXPECT_TRUE(l.powerOver);
}

TEST_F(Calc, PowerLabelOverOutput)
{
    TFittedShip s(clock.Now());
    s.powerOutput = 50;
    s.powerUsed = 50.26;
    s.cpuOutput = 10;
    TShipLabels l = ShowShip(s, clock);
    EXPECT_EQ(l.power, "50.3/50");
    EXPECT_TRUE(l.powerOver);
    // The gauges fill with what is used: power full (and over), CPU empty.
    EXPECT_EQ(l.powerGaugePos, 50);
    EXPECT_EQ(l.powerGaugeMax, 50);
    EXPECT_EQ(l.powerGaugeText, "101% used");
    EXPECT_EQ(l.cpuGaugePos, 0);
    EXPECT_EQ(l.cpuGaugeText, "0% used");
}

TEST_F(Calc, SlotValuesCycleTimeAndChargeRules)
{
    auto pilot = Pilot({{"Gallente Frigate", 5}});
    fit.SetCharacter(pilot.get());
    fit.SetShip(Frig());
    const TSlot& hi = fit.Slot(kSlotHigh, 1);
    fit.SetModule(hi, M("Blaster"));
    fit.SetCharge(hi, M("Charge S"));
    // The fit is computed anew at each change: its ship is read afresh each time.
    auto ship = [this]() -> const TFittedShip& { return fit.DisplayShip(); };
    // The ship bonus of -10 % per level at level 5 halves the cycle.
    EXPECT_EQ(CycleTime(hi, ship()), 2000);
    EXPECT_EQ(MaxRange(hi, ship()), 500);
    EXPECT_EQ(CapacitorNeed(hi, ship()), 3);
    // The calculation logged the charge and the ship-type lines of the active blaster once each.
    EXPECT_EQ(ship().ChargeLog.size(), 2u);
    EXPECT_EQ(ship().ChargeLog[0].text, "  Charge S : increased capacitor use of Blaster from 2 to 3");
    EXPECT_EQ(ship().ChargeLog[1].text, "  Charge S : decreased range of Blaster from 1000 to 500");
    const std::string rof = "  Gallente Frigate 5: increased rate of fire of Blaster from 4000 to 2000";
    EXPECT_EQ(std::count_if(ship().ShipTypeLog.begin(), ship().ShipTypeLog.end(),
                            [&](const TLogLine& l) { return l.text == rof; }),
              1);
    // Reading the values of a switched-off module logs nothing.
    const std::string before = ShowEffectLog(fit.Result(), 2);
    fit.SetActive(hi, false);
    const std::string off = ShowEffectLog(fit.Result(), 2);
    const TSlotValues values = SlotValues(hi, ship());
    EXPECT_EQ(values.cycleTime, 2000);
    EXPECT_EQ(values.capacitorNeed, 3);
    EXPECT_EQ(ShowEffectLog(fit.Result(), 2), off);
    EXPECT_EQ(off.find("Charge S"), std::string::npos);
    fit.SetActive(hi, true);
    EXPECT_EQ(ShowEffectLog(fit.Result(), 2), before);
    // A blaster with its charge can cycle; without one, or without a module, not.
    EXPECT_TRUE(CanActivate(hi, fit.Result()));
    fit.SetModule(fit.Slot(kSlotHigh, 2), M("Blaster"));
    EXPECT_FALSE(CanActivate(fit.Slot(kSlotHigh, 2), fit.Result()));
    TSlot bare;
    EXPECT_TRUE(IsUnset(CycleTime(bare, ship())));
    EXPECT_FALSE(CanActivate(bare, fit.Result()));
    // The property list shows modified values but writes no log.
    const size_t logged = ship().ChargeLog.size() + ship().ShipTypeLog.size();
    auto rows = PropertyRows(fit.Result(), M("Blaster"), &hi);
    EXPECT_EQ(ship().ChargeLog.size() + ship().ShipTypeLog.size(), logged);
    bool found = false;
    for (const auto& r : rows)
        if (r.name == "speed*" && r.value == "2000")
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(Calc, MendedEffectRules)
{
    auto pilot = Pilot({{"Gallente Frigate", 5}, {"Long Range Targeting", 4}});
    // A percent armor resistance bonus of 5 % at level 5 adds 25 %, not 1.25 %.
    TFittedShip s(clock.Now());
    s.Assign(Frig());
    ApplyShipTypeEffects(&effects, pilot.get(), s);
    EXPECT_DOUBLE_EQ(s.PenaltyList(rkArmorEm).Item(0).Value, 0.25);
    EXPECT_EQ(s.PenaltyList(rkArmorEm).Count(), 1u);
    // The "cpu" effect with an unreadable value changes nothing.
    EXPECT_EQ(s.cpuOutput, 100);
    // Level 0 adds no modifier.
    auto rookie = Pilot({{"Gallente Frigate", 0}});
    TFittedShip r(clock.Now());
    r.Assign(Frig());
    ApplyShipTypeEffects(&effects, rookie.get(), r);
    EXPECT_EQ(r.PenaltyList(rkArmorEm).Count(), 0u);
    // A module-level max target range line names the module and both values.
    AddEffect(effects.staticModules, "Long Range Targeting", acMaxTargetRange, 5, esStaticModules, {M("Booster")});
    fit.SetCharacter(pilot.get());
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Booster"));
    ASSERT_EQ(fit.DisplayShip().StaticModuleLog.size(), 1u);
    EXPECT_EQ(fit.DisplayShip().StaticModuleLog[0].text,
              "  Long Range Targeting 4: increased max target range multiplier of Booster from 1.2 to 1.44");
}

} // namespace
} // namespace kh

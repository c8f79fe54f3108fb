#include "formats/setup_file.h"
#include "ui/fit_bridge.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kh {
namespace {

class Bridge : public ::testing::Test
{
protected:
    Bridge() : fit(&effects, clock)
    {
        modules.Load(R"(<m>
          <type><typeName>Chip</typeName><typeID>1</typeID><typeSlot>L</typeSlot><bonus><cpu>20</cpu></bonus></type>
          <type><typeName>Booster</typeName><typeID>2</typeID><typeSlot>M</typeSlot>
            <bonus><capacitorNeed>5</capacitorNeed><duration>1000</duration></bonus></type>
        </m>)");
        ships.Load("<s><type><typeName>Frig</typeName><typeID>100</typeID><bonus><medSlots>2</medSlots>"
                   "<lowSlots>2</lowSlots><cpuOutput>100</cpuOutput><capacitorCapacity>100</capacitorCapacity>"
                   "<rechargeRate>100000</rechargeRate></bonus></type></s>",
                   "");
    }
    ManualClock clock{45000.0};
    TModuleList modules;
    TShipList ships;
    TEffects effects;
    TFit fit;
};

// A set-up applied is one change: one signal of each kind, and the labels read a computed ship.
TEST_F(Bridge, ASetupIsOneSignalOfEachKind)
{
    TFitBridge bridge(fit);
    QSignalSpy ship(&bridge, &TFitBridge::shipChanged);
    QSignalSpy slotSpy(&bridge, &TFitBridge::slotsChanged);
    QSignalSpy recalculated(&bridge, &TFitBridge::recalculated);
    double cpuSeen = -1;
    QObject::connect(&bridge, &TFitBridge::recalculated, [&] { cpuSeen = fit.DisplayShip().cpuUsed; });

    TShipSetup setup;
    setup.ShipID = 100;
    for (int nr : {1, 2}) {
        TTempSlot slot;
        slot.SlotType = kSlotLow;
        slot.SlotNr = nr;
        slot.ModuleID = 1;
        slot.IsActive = true;
        setup.Slots.push_back(slot);
    }
    ASSERT_TRUE(ApplySetup(fit, setup, ships, modules));
    EXPECT_EQ(ship.count(), 1);
    ASSERT_EQ(slotSpy.count(), 1);
    EXPECT_EQ(slotSpy.at(0).at(0).toInt(), -1); // several slots
    EXPECT_EQ(recalculated.count(), 1);
    EXPECT_DOUBLE_EQ(cpuSeen, 40);

    fit.SetActive(fit.Slot(kSlotLow, 2), false);
    EXPECT_EQ(ship.count(), 1);
    ASSERT_EQ(slotSpy.count(), 2);
    EXPECT_EQ(slotSpy.at(1).at(0).toInt(), fit.Slot(kSlotLow, 2).Index());
    EXPECT_EQ(recalculated.count(), 2);
    EXPECT_DOUBLE_EQ(cpuSeen, 20);
}

// The simulation's steps and cycles arrive as signals while the bridge is attached.
TEST_F(Bridge, SimulationStepsAndCycles)
{
    fit.SetShip(ships.FindByName("Frig"));
    fit.SetModule(fit.Slot(kSlotMedium, 1), modules.Find("Booster"));
    TSimulation sim(fit);
    TFitBridge bridge(fit);
    bridge.Attach(sim);
    QSignalSpy stepped(&bridge, &TFitBridge::simulationStepped);
    QSignalSpy events(&bridge, &TFitBridge::simulationEvent);
    ASSERT_TRUE(sim.StartSimulation());
    sim.ClickSlot(fit.Slot(kSlotMedium, 1));
    sim.Advance(1100); // the one-second cycle ends on the first tick after it
    EXPECT_EQ(stepped.count(), 5);
    ASSERT_EQ(events.count(), 3); // started, the cycle started, the cycle ended
    EXPECT_EQ(events.at(1).at(0).value<TSimulationEvent>(), TSimulationEvent::CycleStarted);
    EXPECT_EQ(events.at(1).at(1).toInt(), fit.Slot(kSlotMedium, 1).Index());
    EXPECT_EQ(events.at(2).at(0).value<TSimulationEvent>(), TSimulationEvent::CycleEnded);
    bridge.Detach();
    sim.Advance(1000);
    EXPECT_EQ(stepped.count(), 5);
}

} // namespace
} // namespace kh

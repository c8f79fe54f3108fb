#include "common/messages.h"
#include "common/numbers.h"
#include "data/master.h"
#include "fit/fit_history.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "simulation/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kh {
namespace {

class Sim : public ::testing::Test
{
protected:
    Sim() : fit(&effects, clock), sim(fit, &messages)
    {
        modules.Load(R"(<m>
          <type><typeName>Booster</typeName><typeID>10</typeID><typeSlot>M</typeSlot>
            <bonus><capacitorNeed>40</capacitorNeed><duration>5000</duration><shieldBonus>30</shieldBonus></bonus></type>
          <type><typeName>Burner</typeName><typeID>11</typeID><typeSlot>M</typeSlot>
            <bonus><capacitorNeed>10</capacitorNeed><duration>10000</duration><speedFactor>100</speedFactor>
            <speedBoostFactor>1000000</speedBoostFactor></bonus></type>
          <type><typeName>Plate</typeName><typeID>12</typeID><typeSlot>L</typeSlot></type>
        </m>)");
        for (const auto& e : modules)
            TMasterProcessor::DeriveWeaponClass(*e.object);
        ships.Load("<s><type><typeName>Hull</typeName><typeID>1</typeID><bonus><medSlots>3</medSlots>"
                   "<lowSlots>1</lowSlots><capacitorCapacity>100</capacitorCapacity><rechargeRate>100000</rechargeRate>"
                   "<shieldCapacity>500</shieldCapacity><maxVelocity>300</maxVelocity><mass>1000000</mass>"
                   "</bonus></type></s>",
                   "");
        fit.SetShip(ships.FindByName("Hull"));
    }

    ManualClock clock{45000.0};
    TModuleList modules;
    TShipList ships;
    TEffects effects;
    TFit fit;
    TMessageList messages;
    TSimulation sim;
};

TEST_F(Sim, EnteringFillsTheCapacitorAndCyclesDrainIt)
{
    TFit empty(&effects, clock);
    TSimulation none(empty, &messages);
    EXPECT_FALSE(none.StartSimulation());
    EXPECT_EQ(messages.messages, std::vector<std::string>{"please select a ship first"});

    const TSlot& booster = fit.Slot(kSlotMedium, 1);
    fit.SetModule(booster, modules.Find("Booster"));
    ASSERT_TRUE(sim.StartSimulation());
    const TFittedShip& s = sim.Ship();
    EXPECT_DOUBLE_EQ(s.CapNow(clock), s.CapAt(100001)); // about 98.65 %
    EXPECT_NEAR(s.CapNow(clock) / 100, 0.98652, 1e-4);

    sim.ClickSlot(booster);
    EXPECT_EQ(sim.Cycle(booster).count, 1);
    EXPECT_EQ(s.CapNow(clock), s.CapAt(s.CapT));
    EXPECT_LT(s.CapNow(clock), 60); // 99 - 40, rounded
    ASSERT_EQ(sim.ActiveRows().size(), 1u);
    EXPECT_EQ(sim.ActiveRows()[0].caption, "Booster (1)");
    EXPECT_EQ(sim.ActiveRows()[0].capacitorNeed, "40.00");
    EXPECT_EQ(sim.ActiveRows()[0].remaining, "5.0");
    EXPECT_EQ(sim.Log().back().substr(0, 17), "00:00:00\t0\t1\t1\t10");
    // Without auto-repeat it adds no lasting drain and ends after one cycle.
    sim.Advance(1230);
    EXPECT_EQ(sim.ActiveRows()[0].remaining, "3.7");
    EXPECT_EQ(sim.DrainRate(booster), 0);
    EXPECT_EQ(sim.Texts().verdict, "no capacitor drain");
    sim.Advance(5000);
    EXPECT_TRUE(sim.ActiveRows().empty());
    EXPECT_EQ(sim.Cycle(booster).end, 0);
}

// While the simulation runs the fit stands still, whoever asks: modules, charges, switches and the
// ship stay, a state is not restored, and the simulation's own control (a slot's auto-repeat,
// which a right click toggles) makes no undo step.
TEST_F(Sim, TheFitStandsStillWhileItRuns)
{
    TFitHistory history(fit);
    const TSlot& booster = fit.Slot(kSlotMedium, 1);
    history.Run([&] { fit.SetModule(booster, modules.Find("Booster")); });
    const TFitState before = fit.State();
    ASSERT_TRUE(sim.StartSimulation());
    history.Run([&] {
        fit.SetModule(booster, modules.Find("Burner"));
        fit.SetActive(booster, false);
        fit.SetEnabled(booster, false);
        fit.Restore(TFitState{});
    });
    EXPECT_FALSE(fit.SetShip(nullptr));
    EXPECT_FALSE(fit.InstallInFirstFreeSlot(modules.Find("Burner")));
    EXPECT_EQ(fit.State(), before);
    history.Run([&] { fit.SetAutoRepeat(booster, true); });
    EXPECT_TRUE(booster.AutoRepeat);
    history.Undo(); // not while simulating
    EXPECT_TRUE(booster.AutoRepeat);
    EXPECT_EQ(booster.Module, modules.Find("Booster"));
    sim.StopSimulation();
    history.Undo(); // the module's installation, the one step
    EXPECT_EQ(booster.Module, nullptr);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(Sim, AutoShutdownRefusesAtExactlyTheNeed)
{
    const TSlot& booster = fit.Slot(kSlotMedium, 1);
    TModule exact = *modules.Find("Booster");
    fit.SetModule(booster, &exact);
    sim.StartSimulation();
    sim.SetCapLevelAnswer("40");
    const double level = sim.Ship().CapNow(clock);
    ASSERT_GE(level, 40);
    sim.StopSimulation();
    // A need equal to the level: the module's need moved to the level exactly, as the next start
    // computes it.
    exact.capacitorNeed = level;
    sim.StartSimulation();
    sim.SetCapLevelAnswer("40");
    ASSERT_EQ(sim.Ship().CapNow(clock), level);
    sim.Activate(booster, true);
    EXPECT_EQ(sim.RefusedCount(), 1);
    EXPECT_EQ(sim.Log().back().substr(0, 11), "00:00:00\t2\t");
    EXPECT_TRUE(sim.ActiveRows().empty());

    // Without auto shutdown a module beyond the level still runs, leaving the curve at 1 ms.
    sim.SetAutoShutdown(false);
    exact.capacitorNeed = 1000;
    fit.SetAutoRepeat(booster, true);
    sim.SimulationStep(); // the step after the change computes the module anew
    sim.Activate(booster, true);
    EXPECT_EQ(sim.Ship().CapT, 1);
    EXPECT_FALSE(sim.ActiveRows().empty());
    EXPECT_FALSE(sim.SetCapLevelAnswer("abc"));
    EXPECT_FALSE(sim.SetCapLevelAnswer("-5"));
    EXPECT_TRUE(sim.SetCapLevelAnswer("0"));
}

TEST_F(Sim, RepeatingStoppingAndThePeriodicRow)
{
    const TSlot& burner = fit.Slot(kSlotMedium, 2);
    fit.SetModule(burner, modules.Find("Burner"));
    sim.StartSimulation();
    fit.SetAutoRepeat(burner, true);
    sim.ClickSlot(burner);
    sim.Advance(1000);
    EXPECT_DOUBLE_EQ(sim.LastDrain(), 1.0); // 10 per 10 s
    EXPECT_EQ(sim.Texts().drain, "1.000");
    EXPECT_EQ(sim.Texts().caption, "Simulate - 00:00:01");
    EXPECT_TRUE(sim.Overlay(burner).active);
    EXPECT_TRUE(sim.Overlay(burner).repeat);
    // The burner speeds the 300 m/s hull up while it cycles: a boost factor of 1e6 on a mass of
    // 1e6 and a speed factor of 100 % give 1e6 / (1e6 / 3 + 1e6) x 100 / 100 + 1 = 1.75.
    EXPECT_EQ(sim.Ship().velocityNow, 525);
    EXPECT_EQ(sim.Texts().velocity, "525 m/sec");
    sim.Advance(10000);
    EXPECT_EQ(sim.Cycle(burner).count, 2); // repeated at once
    size_t periodic = 0;
    for (const auto& l : sim.Log())
        periodic += l.find("\t3\t-1\t-1\t-1\t") != std::string::npos ? 1 : 0;
    EXPECT_GE(periodic, 10u);
    EXPECT_LE(periodic, 12u);

    // A click while cycling ends the repetition after this cycle; another click writes one
    // more stop row and changes nothing else.
    const size_t rows = sim.Log().size();
    sim.Activate(burner, false);
    EXPECT_TRUE(sim.Cycle(burner).stopRequested);
    EXPECT_TRUE(sim.Overlay(burner).stopping);
    sim.Activate(burner, false);
    EXPECT_EQ(sim.Log().size(), rows + 2);
    EXPECT_EQ(sim.Log().back().substr(9, 2), "1\t");
    sim.Advance(10000);
    EXPECT_EQ(sim.Cycle(burner).count, 2);
    EXPECT_EQ(sim.Cycle(burner).end, 0);

    sim.StopSimulation();
    EXPECT_FALSE(fit.Simulating());
    EXPECT_EQ(sim.Clock().SimTime, 0);
    sim.ClearLog();
    EXPECT_EQ(sim.LogText(), "time\ttype\tslotType\tslotNr\tmodID\tcap\tcharge\tvelocity\r\n");

    // A long run keeps its newest rows in memory, or streams every row to where it goes.
    sim.mostLogRows = 5;
    sim.StartSimulation();
    sim.ClickSlot(burner);
    sim.Advance(60000);
    ASSERT_EQ(sim.Log().size(), 6u);
    EXPECT_EQ(sim.Log().front(), kSimulationLogHeader);
    EXPECT_GE(sim.DroppedLogRows(), 50u);
    EXPECT_GE(sim.Log()[1].substr(0, 8), "00:00:5");
    EXPECT_EQ(sim.Log().back().substr(0, 6), "00:00:"); // the newest
    sim.StopSimulation();
    sim.ClearLog();
    std::vector<std::string> streamed;
    sim.StreamLogTo([&](std::string_view row) { streamed.emplace_back(row); });
    sim.StartSimulation();
    sim.ClickSlot(burner);
    sim.Advance(60000);
    EXPECT_EQ(sim.Log().size(), 1u);
    ASSERT_GE(streamed.size(), 60u);
    EXPECT_EQ(streamed.front(), kSimulationLogHeader);
    EXPECT_EQ(sim.DroppedLogRows(), 0u);
}

// The time factor runs simulated time faster; what happens in it does not depend on the factor.
TEST_F(Sim, TheTimeFactorSpeedsUpTheSameSimulation)
{
    auto run = [&](int position, double realMs) {
        TFit f(&effects, clock);
        f.SetShip(ships.FindByName("Hull"));
        TSimulation s(f);
        s.SetTimeFactorPosition(position);
        s.StartSimulation();
        f.SetModule(f.Slot(kSlotMedium, 2), modules.Find("Burner"));
        f.SetAutoRepeat(f.Slot(kSlotMedium, 2), true);
        s.ClickSlot(f.Slot(kSlotMedium, 2));
        s.Advance(realMs);
        return std::make_tuple(s.Clock().SimTime * kSecondsPerDay, s.Cycle(f.Slot(kSlotMedium, 2)).count,
                               s.Ship().CapNow(clock), s.Texts().verdict);
    };
    const auto normal = run(TsimClock::kDefaultPosition, 60000);
    const auto fast = run(TsimClock::kLastPosition, 1200);
    EXPECT_DOUBLE_EQ(std::get<0>(normal), 60);
    EXPECT_EQ(fast, normal);
    EXPECT_EQ(TsimClock::LabelOfPosition(TsimClock::kLastPosition), "50");
}

// Listeners learn of each step and cycle; the fit's listeners of each cycle mark on a slot.
TEST_F(Sim, ListenersHearStepsAndCycles)
{
    std::vector<TSimulationEvent> events;
    const int listener = sim.listeners.Add([&](const TSimulationChange& c) { events.push_back(c.kind); });
    int slotRedraws = 0;
    fit.listeners.Add([&](const TFitChange& c) {
        if (c.slot == &fit.Slot(kSlotMedium, 1) && !c.recalculated)
            ++slotRedraws;
    });
    fit.SetModule(fit.Slot(kSlotMedium, 1), modules.Find("Booster"));
    sim.StartSimulation();
    sim.ClickSlot(fit.Slot(kSlotMedium, 1));
    sim.Advance(5400);
    EXPECT_EQ(events.front(), TSimulationEvent::Started);
    EXPECT_EQ(std::count(events.begin(), events.end(), TSimulationEvent::Stepped), 27);
    EXPECT_EQ(std::count(events.begin(), events.end(), TSimulationEvent::CycleStarted), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), TSimulationEvent::CycleEnded), 1);
    EXPECT_EQ(slotRedraws, 2);      // cycling on, cycling off
    sim.listeners.Remove(listener); // `events` goes before the simulation
}

// The stable level is defined window by window: the first whole-second window from the top whose
// gain exceeds the drain. The analysis finds it without visiting every window; it must land on the
// very window this plain walk finds, for drains at, just above and just below every window's gain.

} // namespace
} // namespace kh

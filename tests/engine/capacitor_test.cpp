#include "common/numbers.h"
#include "data/master.h"
#include "engine/calc.h"
#include "engine/cap_analysis.h"
#include "engine/simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kh {
namespace {

TEST(CapacitorCurve, SolvedLevelLandsOnTheSteppedMillisecond)
{
    ManualClock clock(45000.0);
    std::vector<double> taus = {1, 2, 3, 7, 999, 1000, 1001, 4567.5, 125000, 250000, 312345.7, 1e6, 9999999, 1e7};
    int checked = 0;
    for (double tau : taus) {
        TShip s(clock.Now());
        s.capacitorCapacity = 1000;
        s.rechargeRate = tau;
        const double limit = std::floor(tau) + 1;
        for (double level :
             {-10.0, 0.0, 1e-9, 0.5, 1.0, 29.3, 100.0, 293.0, 500.0, 777.7, 986.5, 999.0, 999.999, 1000.0, 1010.0}) {
            s.SetCapLevel(level, clock);
            const double i = s.CapT;
            ASSERT_GE(i, 1) << tau << " " << level;
            ASSERT_LE(i, limit) << tau << " " << level;
            if (level <= 0) {
                EXPECT_EQ(i, 1) << tau << " " << level;
            } else if (i < limit) {
                // The first millisecond that reaches the level.
                EXPECT_GE(s.CapAt(i), level) << tau << " " << level;
                if (i > 1) {
                    EXPECT_LT(s.CapAt(i - 1), level) << tau << " " << level;
                }
            } else {
                // Only the limit: the level was never reached before it.
                if (limit > 1) {
                    EXPECT_LT(s.CapAt(limit - 1), level) << tau << " " << level;
                }
            }
            // The ship's level now is the curve's value there.
            EXPECT_DOUBLE_EQ(s.CapNow(clock), s.CapAt(i));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 14 * 15);

    TShip dead(clock.Now());
    dead.capacitorCapacity = 300;
    dead.rechargeRate = 0;
    EXPECT_EQ(dead.CapNow(clock), 0);
    dead.SetCapLevel(150, clock);
    EXPECT_EQ(dead.CapNow(clock), 0);
}

class Sim : public ::testing::Test
{
protected:
    Sim() : fit(&effects, clock), sim(fit, clock)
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

    // Moves the clocks on by `ms` in 10 ms ticks, with a step every 200 ms.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            clock.AdvanceMs(10);
            ++ticks;
            sim.clock.Tick();
            const std::vector<TSlot*> running = sim.timers;
            for (TSlot* s : running)
                sim.CycleTick(*s);
            if (ticks % 20 == 0)
                sim.SimulationStep();
        }
    }

    ManualClock clock{45000.0};
    TModuleList modules;
    TShipList ships;
    TEffects effects;
    TFit fit;
    TSimulation sim;
    int ticks = 0;
};

TEST_F(Sim, EnteringFillsTheCapacitorAndCyclesDrainIt)
{
    TFit empty(&effects, clock);
    TSimulation none(empty, clock);
    std::string message;
    none.showMessage = [&](std::string_view m) { message = m; };
    EXPECT_FALSE(none.StartSimulation());
    EXPECT_EQ(message, "please select a ship first");

    ASSERT_TRUE(sim.StartSimulation());
    TShip& s = sim.Ship();
    EXPECT_DOUBLE_EQ(s.CapNow(clock), s.CapAt(100001)); // about 98.65 %
    EXPECT_NEAR(s.CapNow(clock) / 100, 0.98652, 1e-4);

    TSlot& booster = fit.Slot(kSlotMedium, 1);
    SetModule(booster, modules.Find("Booster"));
    booster.Ship = &s;
    sim.clock.Start();
    sim.Activate(booster, true);
    EXPECT_EQ(booster.CycleCount, 1);
    EXPECT_NEAR(s.CapNow(clock), s.CapAt(s.CapT), 1e-12);
    EXPECT_LT(s.CapNow(clock), 60); // 99 - 40, rounded
    ASSERT_EQ(sim.activeRows.size(), 1u);
    EXPECT_EQ(sim.activeRows[0].caption, "Booster (1)");
    EXPECT_EQ(sim.activeRows[0].capacitorNeed, "40.00");
    EXPECT_EQ(sim.activeRows[0].remaining, "5.0");
    EXPECT_EQ(sim.log.back().substr(0, 17), "00:00:00\t0\t1\t1\t10");
    // Without auto-repeat it adds no lasting drain and ends after one cycle.
    Run(200);
    EXPECT_EQ(sim.DrainRate(booster), 0);
    EXPECT_EQ(sim.texts.verdict, "no capacitor drain");
    Run(5000);
    EXPECT_TRUE(sim.activeRows.empty());
    EXPECT_EQ(booster.CycleEnd, 0);
}

TEST_F(Sim, AutoShutdownRefusesAtExactlyTheNeed)
{
    sim.StartSimulation();
    TSlot& booster = fit.Slot(kSlotMedium, 1);
    SetModule(booster, modules.Find("Booster"));
    booster.Ship = &sim.Ship();
    sim.SetCapLevelAnswer("40");
    const double level = sim.Ship().CapNow(clock);
    ASSERT_GE(level, 40);
    // A need equal to the level: move the level to the need exactly.
    TModule exact = *modules.Find("Booster");
    exact.capacitorNeed = level;
    SetModule(booster, &exact);
    sim.Activate(booster, true);
    EXPECT_EQ(sim.refused, 1);
    EXPECT_EQ(sim.log.back().substr(0, 11), "00:00:00\t2\t");
    EXPECT_TRUE(sim.activeRows.empty());

    // Without auto shutdown a module beyond the level still runs, leaving the curve at 1 ms.
    sim.SetAutoShutdown(false);
    exact.capacitorNeed = 1000;
    SetAutoRepeat(booster, true);
    sim.Activate(booster, true);
    EXPECT_EQ(sim.Ship().CapT, 1);
    EXPECT_FALSE(sim.activeRows.empty());
    EXPECT_FALSE(sim.SetCapLevelAnswer("abc"));
    EXPECT_FALSE(sim.SetCapLevelAnswer("-5"));
    EXPECT_TRUE(sim.SetCapLevelAnswer("0"));
}

TEST_F(Sim, RepeatingStoppingAndThePeriodicRow)
{
    sim.StartSimulation();
    TSlot& burner = fit.Slot(kSlotMedium, 2);
    SetModule(burner, modules.Find("Burner"));
    burner.Ship = &sim.Ship();
    SetAutoRepeat(burner, true);
    sim.clock.Start();
    sim.Activate(burner, true);
    Run(1000);
    EXPECT_DOUBLE_EQ(sim.lastDrain, 1.0); // 10 per 10 s
    EXPECT_EQ(sim.texts.drain, "1.000");
    EXPECT_EQ(sim.texts.caption, "Simulate - 00:00:01");
    EXPECT_TRUE(sim.Overlay(burner).active);
    EXPECT_TRUE(sim.Overlay(burner).repeat);
    // The burner speeds the ship up while it cycles: 1e6 / (1e6 / 3 + 1e6) x 100 / 100 + 1.
    EXPECT_EQ(sim.Ship().velocityNow, std::trunc(300 * (1e6 / (1e6 / 3 + 1e6) + 1)));
    EXPECT_EQ(sim.texts.velocity, FormatFloat("0.#", sim.Ship().velocityNow) + " m/sec");
    Run(10000);
    EXPECT_EQ(burner.CycleCount, 2); // repeated at once
    size_t periodic = 0;
    for (const auto& l : sim.log)
        periodic += l.find("\t3\t-1\t-1\t-1\t") != std::string::npos ? 1 : 0;
    EXPECT_GE(periodic, 10u);
    EXPECT_LE(periodic, 12u);

    // A click while cycling ends the repetition after this cycle; another click writes one
    // more stop row and changes nothing else.
    const size_t rows = sim.log.size();
    sim.Activate(burner, false);
    EXPECT_TRUE(burner.StopRequested);
    EXPECT_TRUE(sim.Overlay(burner).stopping);
    sim.Activate(burner, false);
    EXPECT_EQ(sim.log.size(), rows + 2);
    EXPECT_EQ(sim.log.back().substr(9, 2), "1\t");
    Run(10000);
    EXPECT_EQ(burner.CycleCount, 2);
    EXPECT_EQ(burner.CycleEnd, 0);

    sim.StopSimulation();
    EXPECT_FALSE(fit.simulating);
    EXPECT_EQ(sim.clock.SimTime, 0);
    sim.ClearLog();
    EXPECT_EQ(sim.LogText(), "time\ttype\tslotType\tslotNr\tmodID\tcap\tcharge\tvelocity\r\n");
}

TEST(CapacitorAnalysis, VerdictsExplanationsAndPlot)
{
    TShip s(0.0);
    s.typeName = "Test";
    s.capacitorCapacity = 1000;
    s.rechargeRate = 250000;
    EXPECT_EQ(CapacitorVerdict(s, 0), "no capacitor drain");
    auto level = StableLevel(s, 5);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(CapacitorVerdict(s, 5), "capacitor will stabilize around " + FormatFloat("0", *level / 10) + "%");
    EXPECT_EQ(CapacitorVerdict(s, 11), "capacitor will drain to 0");
    const std::string ex = CapacitorExplanation(s, 5);
    EXPECT_EQ(ex.rfind("When starting with a capacitor level between 100% and ", 0), 0u);
    EXPECT_NE(ex.find("\nStarting with a capacitor level lower than "), std::string::npos);
    TShip quick(0.0);
    quick.capacitorCapacity = 1000;
    quick.rechargeRate = 900;
    EXPECT_EQ(CapacitorVerdict(quick, 0.1), "capacitor will drain to 0");

    TCapPlot p = PlotCapacitor(s, 5);
    EXPECT_EQ(p.title, "Test");
    ASSERT_EQ(p.a.size(), 2501u);
    EXPECT_EQ(p.a[15].first, 2); // 1500 ms rounds to 2 s (ties to even)
    EXPECT_EQ(p.a[25].first, 2); // 2500 ms too
    EXPECT_EQ(p.b.size(), 2500u);
    EXPECT_EQ(p.c, (std::vector<std::pair<double, double>>{{0, 5}, {250, 5}}));
    EXPECT_DOUBLE_EQ(p.leftMax, 1050);
    EXPECT_NEAR(p.rightMax, 10 * 1.05, 0.01);
    EXPECT_EQ(p.bottomMax, 250);
}

} // namespace
} // namespace kh

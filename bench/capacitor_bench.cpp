// The capacitor: solving the curve against stepping through it, one simulation step of a full
// fit, and an hour of simulated time.
#include "fit/fit.h"
#include "rules/calc.h"
#include "session/game_data.h"
#include "simulation/simulation.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The search as the curve's definition states it: 1 ms steps from 1 up to the recharge time.
int32_t SteppedLevel(kh::TFittedShip& s, double level)
{
    // Gives the first step whose level reaches the target: 1 when CapAt(1) is already enough,
    // rechargeRate + 1 when no step gets there. CapAt is tested before the bound, so with a rate
    // of 250000 it is still evaluated at 250001 before the loop gives up.
    int32_t i = 1;
    while (s.CapAt(i) < level && i <= s.rechargeRate)
        ++i;
    return i;
}

void BM_SetCapLevelSolved(benchmark::State& state)
{
    kh::ManualClock clock(45000.0);
    kh::TFittedShip s(clock.Now());
    s.capacitorCapacity = 1000;
    s.rechargeRate = 250000;
    double level = 0;
    for (auto _ : state) {
        // Goes 37.3, 74.6 and so on to 969.8, then 1007.1, which is past the capacity of 1000; the
        // next round restarts at 1 and ends at 1008.1.
        level = level >= 999 ? 1 : level + 37.3;
        s.SetCapLevel(level, clock);
        benchmark::DoNotOptimize(s.CapT);
    }
}

void BM_SetCapLevelStepped(benchmark::State& state)
{
    kh::ManualClock clock(45000.0);
    kh::TFittedShip s(clock.Now());
    s.capacitorCapacity = 1000;
    s.rechargeRate = 250000;
    double level = 0;
    for (auto _ : state) {
        // Keep this the same sequence as in BM_SetCapLevelSolved, or the two timings cover
        // different levels. A level reached later on the curve costs more steps, so the mix
        // decides the average.
        level = level >= 999 ? 1 : level + 37.3;
        benchmark::DoNotOptimize(SteppedLevel(s, level));
    }
}

kh::TGameData& Data()
{
    // Loaded by the first call and kept until the process ends. The benchmarks that need it call
    // Data() before their loop, which keeps the load out of the timing.
    static kh::TGameData* data = [] {
        auto* d = new kh::TGameData();
        kh::TLoadReporter quiet;
        kh::RunDataLoadSteps(*d, kh::AppPaths(kh::AppPaths::ExecutableDir()), quiet, kh::SystemClock::Instance());
        return d;
    }();
    return *data;
}

// A full Megathron fit with every module that can cycle running on auto-repeat.
struct FullFit
{
    // The declaration order matters: sim is built on fit, and fit on wall. pilot comes before fit
    // so that it is destroyed after the fit that was given its raw pointer.
    kh::ManualClock wall{45000.0};
    std::unique_ptr<kh::TCharacter> pilot;
    kh::TFit fit;
    kh::TSimulation sim;

    FullFit() : pilot(kh::MakeAllSkillsCharacter(Data().skills, 5)), fit(&Data().effects, wall), sim(fit)
    {
        kh::TGameData& d = Data();
        fit.SetCharacter(pilot.get());
        fit.SetShip(d.ships.FindByName("Megathron"));
        const char* names[3][8] = {{"Neutron Blaster Cannon I", "Neutron Blaster Cannon I", "Neutron Blaster Cannon I",
                                    "Neutron Blaster Cannon I", "Neutron Blaster Cannon I", "Neutron Blaster Cannon I",
                                    "Neutron Blaster Cannon I", "Heavy Energy Nosferatu I"},
                                   {"100MN Afterburner I", "Large Shield Booster I", "Large Shield Extender I",
                                    "Heavy Capacitor Booster I", "Sensor Booster I", "Tracking Computer I",
                                    "Warp Scrambler I", "Stasis Webifier I"},
                                   {"Large Armor Repairer I", "1600mm Steel Plates I", "EM Energized Membrane I",
                                    "Thermal Energized Membrane I", "Damage Control I", "Magnetic Field Stabilizer I",
                                    "Tracking Enhancer I", "Power Diagnostic System I"}};
        {
            // The inner scope ends the batch before StartSimulation, so the simulation starts on
            // the finished fit.
            kh::TFit::TBatch batch(fit);
            for (int t = 0; t < 3; ++t) {
                for (int n = 1; n <= 8; ++n) {
                    const kh::TSlot& s = fit.Slot(t, n);
                    fit.SetEnabled(s, true);
                    fit.SetModule(s, d.modules.Find(names[t][n - 1]));
                    // The eighth high slot holds the Nosferatu, not a blaster, and gets no charge.
                    if (t == 0 && n < 8)
                        fit.SetCharge(s, d.modules.Find("Antimatter Charge L"));
                }
            }
        }
        sim.StartSimulation();
        sim.SetAutoShutdown(false);
        for (const auto& row : fit.Slots()) {
            for (const kh::TSlot& s : row) {
                if (s.Module && sim.CanActivate(s)) {
                    // Set before the click, so that the module already repeats when it is started.
                    fit.SetAutoRepeat(s, true);
                    sim.ClickSlot(s);
                }
            }
        }
    }
};

void BM_SimulationStepFullFit(benchmark::State& state)
{
    if (!Data().ships.FindByName("Megathron")) {
        state.SkipWithError("no bundled data beside the benchmark");
        return;
    }
    // One fit serves all iterations, so each step continues from the state the last one left.
    FullFit f;
    for (auto _ : state) {
        f.sim.SimulationStep();
        benchmark::DoNotOptimize(f.sim.LastDrain());
    }
}

void BM_SimulateOneHourFullFit(benchmark::State& state)
{
    if (!Data().ships.FindByName("Megathron")) {
        state.SkipWithError("no bundled data beside the benchmark");
        return;
    }
    for (auto _ : state) {
        // Built anew so that each hour starts from the same state; building the fit is therefore
        // part of the measured time.
        FullFit f;
        f.sim.Advance(3600 * 1000);
        benchmark::DoNotOptimize(f.sim.Log().size());
    }
}

BENCHMARK(BM_SetCapLevelSolved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetCapLevelStepped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepFullFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateOneHourFullFit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

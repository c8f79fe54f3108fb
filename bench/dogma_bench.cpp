// The game's rules: loading their table, computing a full battleship fit with every skill at V,
// computing it again after one module changed, and many fits on every core. The fit is read as the
// program reads a pasted fit.
#include "characters/character.h"
#include "dogma/dogma_applied.h"
#include "dogma/dogma_data.h"
#include "dogma/dogma_fit.h"
#include "dogma/dogma_stats.h"
#include "fit/fit.h"
#include "fit/fit_preview.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/game_rules.h"
#include "session/game_data.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

const std::filesystem::path kTable = std::filesystem::path(KH_SOURCE_DIR) / "data-src" / "dogma.bin";

// The program folder's data beside the benchmark (the build puts the bundled data there).
const kh::TGameData& Program()
{
    static const kh::TGameData* data = [] {
        auto* d = new kh::TGameData();
        kh::TLoadReporter quiet;
        kh::RunDataLoadSteps(*d, kh::AppPaths(kh::AppPaths::ExecutableDir()), quiet, kh::SystemClock::Instance());
        if (!d->gameRules)
            throw std::runtime_error("no table of the game's rules beside the benchmark");
        return d;
    }();
    return *data;
}

const kh::TDogmaData& Data()
{
    return *Program().gameRules;
}

// A battleship as players fly it: every slot of an Armageddon filled (18 modules with charges and
// scripts), three rigs, five drones launched.
const char* const kBattleship = R"([Armageddon, Bench]
Heat Sink II
Heat Sink II
Heat Sink II
1600mm Steel Plates II
1600mm Steel Plates II
Multispectrum Energized Membrane II
Damage Control II

100MN Afterburner II
Heavy Capacitor Booster II, Navy Cap Booster 800
Tracking Computer II, Tracking Speed Script
Sensor Booster II, Scan Resolution Script

Mega Pulse Laser II, Conflagration L
Mega Pulse Laser II, Conflagration L
Mega Pulse Laser II, Conflagration L
Mega Pulse Laser II, Conflagration L
Heavy Energy Neutralizer II
Heavy Energy Neutralizer II
Heavy Energy Neutralizer II

Large Trimark Armor Pump I
Large Trimark Armor Pump I
Large Energy Locus Coordinator I

Praetor II x5
Acolyte II x5
)";

// A strategic cruiser with its four subsystems, a full set of implants of one set and two
// boosters: every item kind a fit carries.
const char* const kStrategicCruiser = R"([Tengu, Bench]
Ballistic Control System II
Ballistic Control System II
Ballistic Control System II
Co-Processor II

50MN Microwarpdrive II
Large Shield Extender II
Large Shield Extender II
Multispectrum Shield Hardener II
EM Shield Hardener II
Missile Guidance Computer II, Missile Range Script

Heavy Missile Launcher II, Scourge Fury Heavy Missile
Heavy Missile Launcher II, Scourge Fury Heavy Missile
Heavy Missile Launcher II, Scourge Fury Heavy Missile
Heavy Missile Launcher II, Scourge Fury Heavy Missile
Heavy Missile Launcher II, Scourge Fury Heavy Missile
Heavy Missile Launcher II, Scourge Fury Heavy Missile

Medium Core Defense Field Extender I
Medium Core Defense Field Extender I
Medium Core Defense Field Extender I

Tengu Core - Augmented Graviton Reactor
Tengu Defensive - Supplemental Screening
Tengu Offensive - Accelerated Ejection Bay
Tengu Propulsion - Fuel Catalyst

High-grade Crystal Alpha
High-grade Crystal Beta
High-grade Crystal Gamma
High-grade Crystal Delta
High-grade Crystal Epsilon
High-grade Crystal Omega
Zainou 'Snapshot' Heavy Missiles HM-705
Zainou 'Deadeye' Guided Missile Precision GP-805
Inherent Implants 'Lancer' Gunnery RF-905
Inherent Implants 'Noble' Hull Upgrades HG-1005

Synth Blue Pill Booster
Standard Crash Booster
)";

kh::TDogmaFitInput InputOf(const char* fitText)
{
    const kh::TGameData& d = Program();
    const kh::TFitText text = kh::ReadFitText(fitText, d.ships, d.modules, d.gameRules.get());
    kh::TFit fit(&d.effects, d.gameRules.get());
    if (!text.ok || !text.Report().empty() || !kh::ApplySetup(fit, text.setup, d.ships, d.modules) || !fit.ActiveShip())
        throw std::runtime_error("the benchmark fit does not read: " + text.error + text.Report());
    kh::TDogmaFitInput in = kh::GameFitInput(kh::FitInput(fit));
    kh::SettleModuleStates(Data(), in);
    in.allSkills = 5;
    return in;
}

kh::TDogmaFitInput Battleship()
{
    return InputOf(kBattleship);
}

void BM_LoadTable(benchmark::State& state)
{
    for (auto _ : state) {
        kh::TDogmaData d;
        std::string why;
        benchmark::DoNotOptimize(d.Load(kTable, &why));
    }
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

// Everything players read of a fit: every attribute the numbers use, and the numbers.
void BM_FullFit(benchmark::State& state)
{
    const kh::TDogmaFitInput in = Battleship();
    for (auto _ : state) {
        kh::TDogmaFit fit(Data(), in);
        benchmark::DoNotOptimize(kh::ComputeStats(fit));
    }
}
BENCHMARK(BM_FullFit)->Unit(benchmark::kMicrosecond);

// The same of a strategic cruiser with implants and boosters, its states settled as every change
// settles them.
void BM_StrategicCruiserFullFit(benchmark::State& state)
{
    kh::TDogmaFitInput in = InputOf(kStrategicCruiser);
    if (in.subsystems.size() != 4 || in.implants.size() != 10 || in.boosters.size() != 2)
        throw std::runtime_error("the strategic cruiser of the benchmark lost an item");
    for (auto _ : state) {
        kh::SettleModuleStates(Data(), in);
        kh::TDogmaFit fit(Data(), in);
        benchmark::DoNotOptimize(kh::ComputeStats(fit));
    }
}
BENCHMARK(BM_StrategicCruiserFullFit)->Unit(benchmark::kMicrosecond);

// A 100-point curve of applied damage over distance against a moving cruiser, the fit computed
// once (what a graph redraws when the target changes).
void BM_AppliedDamageCurve(benchmark::State& state)
{
    const kh::TDogmaFit fit(Data(), Battleship());
    const kh::TDamageDealers dealers = kh::DamageDealers(fit, kh::ComputeStats(fit));
    const kh::TTargetProfile& cruiser = *kh::FindBuiltInTarget("cruiser");
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 100; ++i)
            sum += kh::AppliedDamage(dealers, cruiser, {i * 1000.0, cruiser.velocity}).Total();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AppliedDamageCurve)->Unit(benchmark::kMicrosecond);

// One module changed (a tracking computer for a sensor booster and back) and the fit again.
void BM_OneModuleChanged(benchmark::State& state)
{
    kh::TDogmaFitInput in = Battleship();
    const uint32_t tracking = Data().TypeByName("Tracking Computer II")->typeID;
    const uint32_t sensor = Data().TypeByName("Sensor Booster II")->typeID;
    size_t slot = 0;
    while (in.modules[slot].typeID != tracking)
        ++slot;
    in.modules[slot].chargeTypeID = 0;
    bool flip = false;
    for (auto _ : state) {
        in.modules[slot].typeID = (flip = !flip) ? sensor : tracking;
        kh::TDogmaFit fit(Data(), in);
        benchmark::DoNotOptimize(kh::ComputeStats(fit));
    }
}
BENCHMARK(BM_OneModuleChanged)->Unit(benchmark::kMicrosecond);

// What 300 low-slot modules would each make of the battleship in its first low slot (every number
// the browser's preview shows), on two workers; and one of them alone, as the hover tip asks.
void BM_Preview300(benchmark::State& state)
{
    const kh::TGameData& d = Program();
    static const auto pilot = kh::MakeAllSkillsCharacter(d.skills, 5);
    const kh::TFitText text = kh::ReadFitText(kBattleship, d.ships, d.modules, d.gameRules.get());
    kh::TFit fit(&d.effects, d.gameRules.get());
    fit.SetCharacter(pilot.get());
    kh::ApplySetup(fit, text.setup, d.ships, d.modules);
    std::vector<const kh::TModule*> lows;
    for (const auto& e : d.modules)
        if (e.object->typeSlot == kh::kSlotLow && d.gameRules->Type(static_cast<uint32_t>(e.object->typeID)) &&
            lows.size() < 300)
            lows.push_back(e.object);
    const kh::TFitSnapshot snapshot = kh::SnapshotOf(fit, 46000.0);
    const int slot = fit.Slot(kh::kSlotLow, 1).Index();
    const bool one = state.range(0) == 1;
    for (auto _ : state) {
        if (one) {
            benchmark::DoNotOptimize(kh::PreviewWith(snapshot, slot, lows[7], kh::TPreviewAs::Module));
            continue;
        }
        std::atomic<size_t> done{0};
        kh::TPreviewRun run(snapshot, slot, lows, kh::TPreviewAs::Module, 2,
                            [&](size_t, const kh::TPreviewNumbers&) { ++done; });
        run.Wait();
        benchmark::DoNotOptimize(done.load());
    }
}
BENCHMARK(BM_Preview300)->Arg(300)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Many fits on every core, as a batch of a killboard's fits would be computed.
void BM_BatchAllCores(benchmark::State& state)
{
    const kh::TDogmaFitInput in = Battleship();
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    constexpr int kPerThread = 50;
    for (auto _ : state) {
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i) {
                    kh::TDogmaFit fit(Data(), in);
                    benchmark::DoNotOptimize(kh::ComputeStats(fit));
                }
            });
        for (auto& t : pool)
            t.join();
    }
    state.SetItemsProcessed(state.iterations() * threads * kPerThread);
}
BENCHMARK(BM_BatchAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

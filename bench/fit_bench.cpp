// The calculation of a full fit, and reading and linking the skill effects, over the bundled data.
#include "common/file_io.h"
#include "fit/fit.h"
#include "formats/exports.h"
#include "formats/fit_text.h"
#include "rules/calc.h"
#include "rules/derived.h"
#include "session/game_data.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The bundled data, read once from the build's data folder.
kh::TGameData& Data()
{
    // The lambda runs on the first call only, and the object is kept until the process ends. Each
    // benchmark takes its reference before its loop, so reading the data is not timed.
    static kh::TGameData* data = [] {
        auto* d = new kh::TGameData();
        kh::TLoadReporter quiet;
        kh::AppPaths paths(kh::AppPaths::ExecutableDir());
        kh::RunDataLoadSteps(*d, paths, quiet, kh::SystemClock::Instance());
        return d;
    }();
    return *data;
}

void BM_ComputeShipFullFit(benchmark::State& state)
{
    kh::TGameData& d = Data();
    // Declared before the fit, which gets only a raw pointer to it, so that the character is
    // destroyed last.
    auto pilot = kh::MakeAllSkillsCharacter(d.skills, 5);
    // Argument 1: 0 the classic rules, 1 the game's rules (the program's path for the bundled data:
    // the game's rules compute the fit, their numbers and the capacitor run, and the slots' values).
    kh::TFit fit(&d.effects, state.range(1) ? d.gameRules.get() : nullptr);
    // Without this check a missing table would pass the fit a null pointer, exactly as argument 0
    // does, and the classic rules would be timed under the label of the game's rules.
    if (state.range(1) && !d.gameRules) {
        state.SkipWithError("the data folder has no table of the game's rules");
        return;
    }
    fit.SetCharacter(pilot.get());
    const kh::TShip* ship = d.ships.FindByName("Megathron");
    if (!ship) {
        state.SkipWithError("the bundled data has no Megathron");
        return;
    }
    fit.SetShip(ship);
    // Fill every slot, whatever the ship opens, so that all 24 take part.
    const char* hi[] = {"Neutron Blaster Cannon I", "Neutron Blaster Cannon I", "Neutron Blaster Cannon I",
                        "Neutron Blaster Cannon I", "Neutron Blaster Cannon I", "Neutron Blaster Cannon I",
                        "Neutron Blaster Cannon I", "Heavy Energy Nosferatu I"};
    const char* med[] = {"100MN Afterburner I",       "Large Shield Booster I", "Large Shield Extender I",
                         "Heavy Capacitor Booster I", "Sensor Booster I",       "Tracking Computer I",
                         "Warp Scrambler I",          "Stasis Webifier I"};
    const char* lo[] = {"Large Armor Repairer I",       "1600mm Steel Plates I",    "EM Energized Membrane I",
                        "Thermal Energized Membrane I", "Damage Control I",         "Magnetic Field Stabilizer I",
                        "Tracking Enhancer I",          "Power Diagnostic System I"};
    {
        // The batch covers all the slot changes and ends with this scope, before the explicit
        // Recalculate below.
        kh::TFit::TBatch batch(fit);
        for (int n = 1; n <= 8; ++n) {
            for (int t = 0; t < 3; ++t) {
                const kh::TSlot& s = fit.Slot(t, n);
                fit.SetEnabled(s, true);
                // The rack index picks the name list: 0 is hi, 1 is med, 2 is lo. Slots count from
                // 1 and the arrays from 0, so slot 8 of rack 1 takes med[7], the Stasis Webifier
                // I.
                fit.SetModule(s, d.modules.Find(t == 0 ? hi[n - 1] : t == 1 ? med[n - 1] : lo[n - 1]));
            }
            fit.SetCharge(fit.Slot(0, n), d.modules.Find("Antimatter Charge L"));
        }
    }
    // Argument 0: the recalculation; 1: the derived numbers (damage, EHP, align, capacitor) after
    // each recalculation; 2: the derived numbers alone, on the computed fit.
    const bool recalculate = state.range(0) != 2;
    const bool derived = state.range(0) != 0;
    // Argument 2 does not recalculate inside the loop, so the fit has to be computed once before
    // it.
    fit.Recalculate();
    for (auto _ : state) {
        if (recalculate) {
            fit.Recalculate();
            benchmark::DoNotOptimize(fit.DisplayShip().cpuUsed);
        }
        // Comes after the recalculation, so with argument 1 the derived numbers are taken from the
        // fit just computed. ComputeDerived does its whole work although only dps is kept.
        if (derived)
            benchmark::DoNotOptimize(kh::ComputeDerived(fit).dps);
    }
}

// A 30-line fit in the community's text format read into a set-up.
void BM_ReadFitText30Lines(benchmark::State& state)
{
    kh::TGameData& d = Data();
    std::string text = "[Megathron, Benchmark]\n";
    // These 29 entries and the header make the 30 lines; five of them are blank and separate the
    // sections. Between them they exercise a charge after a comma, an offline mark, quantities
    // such as x5000 and an empty slot marker.
    const char* lines[] = {"Large Armor Repairer I",
                           "1600mm Steel Plates I",
                           "Damage Control I",
                           "Magnetic Field Stabilizer I",
                           "Magnetic Field Stabilizer I",
                           "Tracking Enhancer I",
                           "Power Diagnostic System I",
                           "",
                           "100MN Afterburner I",
                           "Large Shield Extender I",
                           "Sensor Booster I",
                           "Warp Scrambler I",
                           "",
                           "Neutron Blaster Cannon I, Antimatter Charge L",
                           "Neutron Blaster Cannon I, Antimatter Charge L",
                           "Neutron Blaster Cannon I, Antimatter Charge L",
                           "Neutron Blaster Cannon I, Antimatter Charge L",
                           "Neutron Blaster Cannon I, Antimatter Charge L",
                           "Neutron Blaster Cannon I, Antimatter Charge L",
                           "Neutron Blaster Cannon I /offline",
                           "",
                           "Large Trimark Armor Pump I",
                           "Large Trimark Armor Pump I",
                           "",
                           "Hammerhead II x5",
                           "Antimatter Charge L x5000",
                           "Nanite Repair Paste x100",
                           "",
                           "[Empty High slot]"};
    // The text is joined before the loop, so only the reading is timed.
    for (const char* l : lines)
        text += std::string(l) + "\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(kh::ReadFitText(text, d.ships, d.modules).setup.Slots.size());
}

void BM_LoadSkillEffects(benchmark::State& state)
{
    kh::TGameData& d = Data();
    kh::AppPaths paths(kh::AppPaths::ExecutableDir());
    const auto file = paths.DataDir() / "skillEffects.xml";
    // The loader gets a report path in the temporary folder, which keeps the benchmark's report
    // out of the program's data; it is removed after the loop.
    const auto report = std::filesystem::temp_directory_path() / "kh-bench-attrList.txt";
    for (auto _ : state) {
        // A new object for each iteration makes every load start empty and leaves the shared
        // d.effects alone. Its destruction is timed too.
        kh::TEffects fx;
        // The skills and modules must be set before LoadEffects is called, as the new object has
        // no link to the game data yet.
        fx.baseSkills = &d.skills;
        fx.modules = &d.modules;
        kh::LoadEffects(fx, file, report, kh::kDefaultSupportAddress);
        benchmark::DoNotOptimize(fx.staticModules.size());
    }
    // The error_code form does not throw, so a report that is not there does not end the run.
    std::error_code ec;
    std::filesystem::remove(report, ec);
}

void BM_LinkShipEffects(benchmark::State& state)
{
    kh::TGameData& d = Data();
    for (auto _ : state) {
        // Empties the lists so that each iteration links from scratch and not on top of the last
        // result. This works on the shared game data; as every iteration ends with linking, the
        // benchmarks that run later find it linked again. The clearing counts towards the time.
        for (const auto& s : d.ships)
            for (const auto& fx : s.object->shipTypeEffects)
                fx->AffectedModules.clear();
        kh::LinkShipEffects(d.effects);
    }
}

// The verbose effect list of the bundled data, built and written (atomically) as the Tools menu
// writes it.
void BM_WriteVerboseEffectList(benchmark::State& state)
{
    kh::TGameData& d = Data();
    kh::AppPaths paths(kh::AppPaths::ExecutableDir());
    const auto out = std::filesystem::temp_directory_path() / "kh-bench-FXList.html";
    size_t bytes = 0;
    for (auto _ : state) {
        // Appending an empty path component makes the folder end in a separator.
        const std::string page = kh::JoinPageLines(kh::FxListLines(d.effects, false, (paths.DataDir() / "").string()));
        kh::WriteFileAtomic(out, page);
        // Each iteration overwrites this, so the counter shows the size of the last page, not a
        // sum.
        bytes = page.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    std::error_code ec;
    std::filesystem::remove(out, ec);
}

// The first argument picks the work (0 to 2) and the second the rules (0 or 1), which gives six
// combinations. Each is run five times and only the aggregates, such as mean and median, are
// printed.
BENCHMARK(BM_ComputeShipFullFit)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadFitText30Lines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadSkillEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkShipEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteVerboseEffectList)->Unit(benchmark::kMillisecond);

} // namespace

// Rebuilding and showing the requirements queue for the veteran of the demo roster, with a fit
// whose modules need about 40 skills and their prerequisites.
#include "characters/accounts.h"
#include "characters/queue.h"
#include "fit/requirements.h"

namespace {

void BM_RequirementQueueVeteran(benchmark::State& state)
{
    kh::TGameData& d = Data();
    kh::AppPaths paths(kh::AppPaths::ExecutableDir());
    const std::filesystem::path roster = paths.ProgramDir() / "demo-roster";
    kh::TCFG cfg;
    // The settings have to be read first: the account list below is constructed from the paths in
    // cfg.
    kh::ReadSiblingSettings(cfg, roster.string() + "/");
    kh::TAccounts accounts(d.skills, cfg.ResolvePath(cfg.characterXmlDir), cfg.siblingSettingsFile);
    accounts.LoadAccounts();
    // The result is a plain pointer into accounts, which therefore has to live as long as the fit
    // that uses the character. The lookup works only after LoadAccounts.
    kh::TCharacter* veteran = accounts.FindCharacterAnywhere("Ilsa Dorne");
    if (!veteran) {
        state.SkipWithError("no demo roster beside the benchmark");
        return;
    }
    // Requirements the veteran (every skill at 4) still has to train: level 5 of 40 skills.
    kh::TModule demanding;
    // This module exists only here and is not added to the game's list. It is declared before the
    // fit, which is given its address, so it outlives the fit.
    demanding.typeName = "demanding module";
    demanding.typeSlot = kh::kSlotLow;
    // Counts the skills taken, not those looked at. If fewer than 40 qualify, the list is simply
    // shorter.
    int n = 0;
    for (const auto& e : d.skills) {
        if (n == 40)
            break;
        // A skill without prerequisites would add just itself; those kept make the queue work
        // through their prerequisites as well.
        if (e.object->requiredSkills.empty())
            continue;
        // Each requirement is text such as "Gunnery=5" together with a pointer to the skill
        // itself.
        demanding.requiredSkills.push_back({e.object->name + "=5", e.object});
        ++n;
    }
    kh::TFit fit(&d.effects);
    fit.SetCharacter(veteran);
    fit.SetShip(d.ships.FindByName("Raven"));
    fit.SetModule(fit.Slot(kh::kSlotLow, 1), &demanding);
    // Kept outside the loop because each view is gone at the end of its iteration, while the
    // counter is set afterwards.
    size_t rows = 0;
    for (auto _ : state) {
        kh::TRequirementView view = kh::BuildRequirementQueue(veteran, fit);
        rows = view.rows.size();
        benchmark::DoNotOptimize(view);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_RequirementQueueVeteran)->Unit(benchmark::kMicrosecond);

} // namespace
// Stands outside the unnamed namespace because it defines main, which has to be global.
BENCHMARK_MAIN();

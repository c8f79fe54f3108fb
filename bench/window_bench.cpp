// The window's refresh, offscreen, for a pilot with every skill at 5: a module dropped on a full
// 24-slot fit with everything the view shows brought up to date and painted (labels, gauges, slot
// pictures, requirements, the effect page), one simulation step with the Simulate tab, and the
// capacitor graph redrawn after a recalculation; the damage graphs redrawn for another target.
#include "shell/main_window.h"
#include "simulation/simulation.h"
#include "ui/cap_graph_form.h"
#include "ui/damage_graph_form.h"
#include "ui/fit_form.h"
#include "ui/simulation_page.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QLineSeries>
#include <QListWidget>
#include <QTabWidget>
#include <QValueAxis>

#include <benchmark/benchmark.h>

namespace {

// The main window on the bundled data with a full 24-slot Megathron fit for "all skills 5".
bool FillFullFit(kh::TMainWindow& window)
{
    window.resize(1400, 900);
    window.show();
    window.RunLoadSequence();
    kh::TGameData& d = window.Data();
    kh::TFit& fit = window.Fit();
    if (!d.ships.FindByName("Megathron"))
        return false;
    window.SelectCharacter(6); // "all skills 5"
    fit.SetShip(d.ships.FindByName("Megathron"));
    const char* names[3][8] = {
        {"Neutron Blaster Cannon I", "Neutron Blaster Cannon I", "Neutron Blaster Cannon I", "Neutron Blaster Cannon I",
         "Neutron Blaster Cannon I", "Neutron Blaster Cannon I", "Neutron Blaster Cannon I",
         "Heavy Energy Nosferatu I"},
        {"100MN Afterburner I", "Large Shield Booster I", "Large Shield Extender I", "Heavy Capacitor Booster I",
         "Sensor Booster I", "Tracking Computer I", "Warp Scrambler I", "Stasis Webifier I"},
        {"Large Armor Repairer I", "1600mm Steel Plates I", "EM Energized Membrane I", "Thermal Energized Membrane I",
         "Damage Control I", "Magnetic Field Stabilizer I", "Tracking Enhancer I", "Power Diagnostic System I"}};
    kh::TFit::TBatch batch(fit);
    for (int t = 0; t < 3; ++t) {
        for (int n = 1; n <= 8; ++n) {
            fit.SetEnabled(fit.Slot(t, n), true);
            fit.SetModule(fit.Slot(t, n), d.modules.Find(names[t][n - 1]));
            if (t == 0 && n < 8)
                fit.SetCharge(fit.Slot(t, n), d.modules.Find("Antimatter Charge L"));
        }
    }
    fit.AskSave = [] { return kh::TSaveAnswer::No; };
    return true;
}

void BM_DropOnFullFitAndRefresh(benchmark::State& state)
{
    kh::TMainWindow window(kh::AppPaths(kh::AppPaths::ExecutableDir()));
    if (!FillFullFit(window)) {
        state.SkipWithError("no bundled data beside the benchmark");
        return;
    }
    kh::TGameData& d = window.Data();
    kh::TFit& fit = window.Fit();
    window.findChild<QTabWidget*>("pages")->setCurrentIndex(0); // the Effects page is shown
    QApplication::processEvents();
    const kh::TModule* a = d.modules.Find("1600mm Steel Plates I");
    const kh::TModule* b = d.modules.Find("Damage Control I");
    const kh::TSlot& target = fit.Slot(kh::kSlotLow, 2);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        window.FitForm().Drop({kh::TDragSource::ModuleBrowser, (flip ? b : a)->typeID, -1}, &target);
        QApplication::processEvents(); // paint what changed
        benchmark::DoNotOptimize(fit.DisplayShip().cpuUsed);
    }
}

// One 200 ms simulation step of the full fit with every module cycling, with everything the
// Simulate tab redraws.
void BM_SimulationStepWithTheTab(benchmark::State& state)
{
    kh::TMainWindow window(kh::AppPaths(kh::AppPaths::ExecutableDir()));
    if (!FillFullFit(window)) {
        state.SkipWithError("no bundled data beside the benchmark");
        return;
    }
    kh::TFit& fit = window.Fit();
    window.FitForm().Tabs()->setCurrentIndex(1);
    kh::TSimulation& sim = window.Simulation();
    sim.SetAutoShutdown(false);
    for (const auto& row : fit.Slots()) {
        for (const kh::TSlot& s : row) {
            if (s.Module && sim.CanActivate(s)) {
                fit.SetAutoRepeat(s, true);
                window.FitForm().PressSlot(s);
            }
        }
    }
    QApplication::processEvents();
    for (auto _ : state) {
        window.FitForm().SimulationPage()->AdvanceBy(200);
        QApplication::processEvents();
        benchmark::DoNotOptimize(sim.LastDrain());
    }
    window.FitForm().ShowFitTab();
}

// The capacitor graph window brought up to date and painted after a recalculation of the full fit
// (a power diagnostic system switched off and on again: each round is one recalculation with a
// new capacitor curve).
void BM_GraphRedrawAfterRecalculation(benchmark::State& state)
{
    kh::TMainWindow window(kh::AppPaths(kh::AppPaths::ExecutableDir()));
    if (!FillFullFit(window)) {
        state.SkipWithError("no bundled data beside the benchmark");
        return;
    }
    kh::TFit& fit = window.Fit();
    kh::TSimulationPage* page = window.FitForm().SimulationPage();
    page->ShowGraph(true);
    QApplication::processEvents();
    const kh::TSlot& diagnostics = fit.Slot(kh::kSlotLow, 8); // adds capacitor and speeds its recharge
    const double before = page->Graph()->LeftAxis()->max();
    fit.SetActive(diagnostics, false);
    QApplication::processEvents();
    if (page->Graph()->LeftAxis()->max() == before) {
        state.SkipWithError("the curve did not change");
        return;
    }
    bool on = false;
    for (auto _ : state) {
        on = !on;
        fit.SetActive(diagnostics, on);
        QApplication::processEvents();
        benchmark::DoNotOptimize(page->Graph()->Level()->count());
    }
    page->ShowGraph(false);
}

// The damage graphs redrawn and painted when a target is checked or unchecked (the frigate-sized
// one beside the cruiser-sized one: a click of the player's), with the best charge of every charge
// the blasters load.
void BM_DamageGraphTargetChange(benchmark::State& state)
{
    kh::TMainWindow window(kh::AppPaths(kh::AppPaths::ExecutableDir()));
    if (!FillFullFit(window)) {
        state.SkipWithError("no bundled data beside the benchmark");
        return;
    }
    window.ShowDamageGraphs();
    kh::TDamageGraphForm* graphs = window.DamageGraphs();
    graphs->ChargeChooser()->setCurrentIndex(1); // the best of every charge
    QApplication::processEvents();
    QListWidget* targets = graphs->TargetChecks();
    QListWidgetItem* frigate = targets->item(1);
    QListWidgetItem* cruiser = targets->item(3);
    if (!frigate || !cruiser || cruiser->checkState() != Qt::Checked || graphs->Graph().lines.size() < 2) {
        state.SkipWithError("the graph does not show the cruiser-sized target's best charges");
        return;
    }
    bool checked = false;
    for (auto _ : state) {
        checked = !checked;
        frigate->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        QApplication::processEvents();
        benchmark::DoNotOptimize(graphs->Chart()->series().size());
    }
    graphs->close();
}

BENCHMARK(BM_DropOnFullFitAndRefresh)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SimulationStepWithTheTab)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GraphRedrawAfterRecalculation)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DamageGraphTargetChange)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

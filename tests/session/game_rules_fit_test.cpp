// The reference fits through the program's own path: fit text pasted into a fit of the bundled
// program folder, computed for a character of the roster's kind, read as the views read it.
#include "characters/character.h"
#include "fit/fit.h"
#include "fit/requirements.h"
#include "formats/exports.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/calc.h"
#include "rules/derived.h"
#include "rules/game_rules.h"
#include "session/game_data.h"
#include "session/recorder.h"
#include "simulation/simulation.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kReference = fs::path(KH_FIXTURES_DIR) / "reference";

// Every reference fit, by name; `withRigsOrDrones` counts those with rigs or drones.
std::vector<std::string> ReferenceFits(int* withRigsOrDrones = nullptr)
{
    std::vector<std::string> names;
    int rigged = 0;
    for (const auto& e : fs::directory_iterator(kReference)) {
        // The fits' numbers, not their applied damage beside them.
        if (e.path().extension() != ".json" || e.path().string().ends_with(".application.json"))
            continue;
        const json j = json::parse(test::ReadAll(e.path()));
        const json& f = j["characters"]["All 5"]["fitting"];
        rigged += f["calibration_used"].get<double>() > 0 || f["drone_bay_used"].get<double>() > 0 ? 1 : 0;
        names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    if (withRigsOrDrones)
        *withRigsOrDrones = rigged;
    return names;
}

class GameRulesFit : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::BundledProgramFolder();
        data_ = new TGameData();
        recorder_ = new test::Recorder();
        RunDataLoadSteps(*data_, AppPaths(folder_->Path()), *recorder_, SystemClock::Instance());
    }
    static void TearDownTestSuite()
    {
        delete data_;
        delete recorder_;
        delete folder_;
    }
    static test::BundledProgramFolder* folder_;
    static TGameData* data_;
    static test::Recorder* recorder_;
};

test::BundledProgramFolder* GameRulesFit::folder_ = nullptr;
TGameData* GameRulesFit::data_ = nullptr;
test::Recorder* GameRulesFit::recorder_ = nullptr;

// The 40 reference fits (15 with rigs and drones), pasted as text and loaded from the set-up file
// the pasted fit was saved to, show the reference's numbers for "all skills 5" and "all skills 0".
TEST_F(GameRulesFit, ReferenceFitsShowTheReferenceNumbers)
{
    ASSERT_NE(data_->gameRules, nullptr) << "the bundled folder holds the game's rules";
    int rigged = 0;
    const std::vector<std::string> fits = ReferenceFits(&rigged);
    ASSERT_EQ(fits.size(), 40u);
    ASSERT_EQ(rigged, 15);
    for (const std::string& fitName : fits) {
        SCOPED_TRACE(fitName);
        const json expected = json::parse(test::ReadAll(kReference / (fitName + ".json")));
        const TFitText text = ReadFitText(test::ReadAll(kReference / (fitName + ".eft")), data_->ships, data_->modules,
                                          data_->gameRules.get());
        ASSERT_TRUE(text.ok) << text.error;
        ASSERT_EQ(text.Report(), "");

        TFit pasted(&data_->effects, data_->gameRules.get());
        ASSERT_TRUE(ApplySetup(pasted, text.setup, data_->ships, data_->modules));
        const auto file = folder_->Path() / (fitName + ".xml");
        ASSERT_TRUE(SaveSetupFile(pasted, file, nullptr));
        TFit loaded(&data_->effects, data_->gameRules.get());
        ASSERT_TRUE(LoadSetupFile(loaded, file, data_->ships, data_->modules).applied);
        EXPECT_EQ(loaded.State(), pasted.State());
        for (const auto& [name, level, way] :
             {std::tuple{"All 5", 5, &pasted}, std::tuple{"All 0", 0, &pasted}, std::tuple{"All 5", 5, &loaded}}) {
            TFit& fit = *way;
            SCOPED_TRACE(std::string(name) + (way == &loaded ? " (from the file)" : " (from the text)"));
            const auto character = MakeAllSkillsCharacter(data_->skills, level, SystemClock::Instance());
            fit.SetCharacter(character.get());
            const json& c = expected["characters"][name];
            const TFittedShip& ship = fit.DisplayShip();
            const TDerived d = ComputeDerived(fit);
            auto near = [](double ours, double theirs, const char* what) {
                EXPECT_LE(std::abs(ours - theirs), std::max(0.005 * std::abs(theirs), 1e-6))
                    << what << ": ours " << ours << ", reference " << theirs;
            };
            const json& f = c["fitting"];
            near(ship.cpuUsed, f["cpu_used"], "CPU used");
            near(ship.cpuOutput, f["cpuOutput"], "CPU");
            near(ship.powerUsed, f["power_used"], "power used");
            near(ship.powerOutput, f["powerOutput"], "power");
            const TFitResult& result = fit.Result();
            ASSERT_TRUE(result.calibration && result.bandwidth && result.droneBay && result.dronesInSpace);
            near(result.calibration->used, f["calibration_used"], "calibration used");
            near(result.calibration->has, f["upgradeCapacity"], "calibration");
            // The peer flies the launched drones whatever the pilot controls (with no skills, none);
            // the game, and so the program, leaves them in the bay and lists the problem.
            const bool uncontrolled = f["drones_launched"].get<int>() > f["max_active_drones_from_skills"].get<int>();
            EXPECT_EQ(result.dronesInSpace->has, f["max_active_drones_from_skills"].get<int>());
            const json& dmg = c["damage"];
            const double droneVolley = uncontrolled ? 0.0 : dmg["volley"]["drone"].get<double>();
            const double droneDps = uncontrolled ? 0.0 : dmg["dps"]["drone"].get<double>();
            if (uncontrolled) {
                ASSERT_EQ(result.dronesInSpace->has, 0) << "only a pilot controlling no drone is worked out here";
                const auto problems = FitProblems(fit);
                EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                        [](const TFitProblem& p) { return p.kind == TProblemKind::DronesInSpace; }));
            }
            near(result.bandwidth->used, uncontrolled ? 0.0 : f["drone_bandwidth_used"].get<double>(),
                 "bandwidth used");
            near(result.bandwidth->has, f["droneBandwidth"], "bandwidth");
            near(result.droneBay->used, f["drone_bay_used"], "drone bay used");
            near(result.droneBay->has, f["droneCapacity"], "drone bay");
            int launched = 0;
            for (const TDroneStack& d : fit.Drones())
                launched += d.launched;
            EXPECT_EQ(launched, f["drones_launched"].get<int>());
            near(d.volley, dmg["volley"]["total"].get<double>() - dmg["volley"]["drone"].get<double>() + droneVolley,
                 "volley");
            near(d.droneVolley, droneVolley, "drone volley");
            near(d.droneDps, droneDps, "drone damage per second");
            // The peer leaves out the Absolution's and the Astarte's Command Ships rate-of-fire
            // bonus, which the game's data and the ships' published traits have: their rate of fire
            // is not compared.
            const bool peerLeavesOutRateOfFire = fitName == "absolution_pulse" || fitName == "astarte_blaster";
            if (!peerLeavesOutRateOfFire)
                near(d.dps, dmg["dps"]["total"].get<double>() - dmg["dps"]["drone"].get<double>() + droneDps,
                     "damage per second");
            const json& ehp = c["tank"]["ehp_uniform"];
            near(d.ehpShield, ehp["shield"], "shield EHP");
            near(d.ehpArmor, ehp["armor"], "armor EHP");
            near(d.ehpHull, ehp["hull"], "hull EHP");
            near(ship.shieldCapacity, c["tank"]["hp"]["shieldCapacity"], "shield");
            near(ship.armorHP, c["tank"]["hp"]["armorHP"], "armor");
            near(ship.hp, c["tank"]["hp"]["hp"], "hull");
            for (const auto& [kind, key] : {std::pair{rkShieldEm, "shieldEmDamageResonance"},
                                            std::pair{rkShieldThermal, "shieldThermalDamageResonance"},
                                            std::pair{rkArmorKinetic, "armorKineticDamageResonance"},
                                            std::pair{rkArmorExplosive, "armorExplosiveDamageResonance"}})
                near(1 - ship.ResonanceNow(kind), c["tank"]["resonances"][key], key);
            const json& cap = c["capacitor"];
            near(ship.capacitorCapacity, cap["capacitorCapacity"], "capacitor");
            near(ship.rechargeRate, cap["rechargeRate_ms"], "recharge time");
            if (!peerLeavesOutRateOfFire) {
                EXPECT_EQ(d.capacitorStable.has_value(), cap["stable"].get<bool>());
            }
            const json& nav = c["navigation"];
            near(ship.signatureRadius, nav["signatureRadius"], "signature radius");
            near(ship.maxTargetRange, c["targeting"]["maxTargetRange"], "targeting range");
            near(ship.scanResolution, c["targeting"]["scanResolution"], "scan resolution");
            near(ship.maxVelocity, nav["max_velocity"], "maximum velocity");
            near(d.alignTime, nav["align_time_s"], "align time");
        }
    }
}

// A module that can be activated goes offline, online or active; the state is a change of the
// fit (undo, the save question) and a set-up file keeps it.
TEST_F(GameRulesFit, ModuleStatesOfflineOnlineActive)
{
    TFit fit(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(fit.SetShip(data_->ships.FindByName("Rifter")));
    const auto character = MakeAllSkillsCharacter(data_->skills, 5, SystemClock::Instance());
    fit.SetCharacter(character.get());
    const TSlot& mwd = fit.Slot(kSlotMedium, 1);
    fit.SetModule(mwd, data_->modules.Find("5MN Microwarpdrive II"));
    const double active = fit.DisplayShip().maxVelocity;
    const double cpuActive = fit.DisplayShip().cpuUsed;
    fit.SetOnlineOnly(mwd, true);
    const double online = fit.DisplayShip().maxVelocity;
    // Online: fitted and using CPU, but not running: the hull's own speed, 365 x 1.25 (Navigation).
    EXPECT_DOUBLE_EQ(online, 365 * 1.25);
    EXPECT_GT(active, 4 * online);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, cpuActive);
    fit.SetActive(mwd, false);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().maxVelocity, online);
    EXPECT_LT(fit.DisplayShip().cpuUsed, cpuActive);

    fit.SetActive(mwd, true);
    fit.SetOnlineOnly(mwd, true);
    const auto file = folder_->Path() / "held_online.xml";
    ASSERT_TRUE(SaveSetupFile(fit, file, nullptr));
    EXPECT_NE(test::ReadAll(file).find("<slotOnline>1</slotOnline>"), std::string::npos);
    fit.SetOnlineOnly(mwd, false);
    EXPECT_TRUE(fit.Modified());
    TFit loaded(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(LoadSetupFile(loaded, file, data_->ships, data_->modules).applied);
    EXPECT_TRUE(loaded.Slot(kSlotMedium, 1).Active);
    EXPECT_TRUE(loaded.Slot(kSlotMedium, 1).OnlineOnly);
    loaded.SetCharacter(character.get());
    EXPECT_DOUBLE_EQ(loaded.DisplayShip().maxVelocity, online);
}

// The capacitor simulation runs on the game's numbers: the Rokh's capacitor and recharge time are
// the reference's, its microwarpdrive cycles every 10 s, and held online it does not cycle.
TEST_F(GameRulesFit, SimulationRunsOnTheGamesNumbers)
{
    const TFitText text =
        ReadFitText(test::ReadAll(kReference / "rokh_rails.eft"), data_->ships, data_->modules, data_->gameRules.get());
    ASSERT_TRUE(text.ok) << text.error;
    TFit fit(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(ApplySetup(fit, text.setup, data_->ships, data_->modules));
    const auto character = MakeAllSkillsCharacter(data_->skills, 5, SystemClock::Instance());
    fit.SetCharacter(character.get());
    const TSlot& mwd = fit.Slot(kSlotMedium, 1);
    ASSERT_EQ(mwd.Module->typeName, "500MN Microwarpdrive II");
    {
        TSimulation sim(fit, nullptr);
        ASSERT_TRUE(sim.StartSimulation());
        sim.StartEveryCapacitorModule();
        EXPECT_TRUE(sim.Cycle(mwd).cycling);
        sim.Advance(25'000);
        EXPECT_DOUBLE_EQ(sim.Ship().capacitorCapacity, 6000);
        EXPECT_DOUBLE_EQ(sim.Ship().rechargeRate, 937500);
        EXPECT_EQ(sim.Cycle(mwd).count, 3); // at 0, 10 and 20 s
        // The speed of the moment, the microwarpdrive running (the reference's 796.2649 m/s).
        EXPECT_EQ(sim.Ship().velocityNow, 796);
        // 8129 ms x 0.895 x 0.908743 x 0.940089 (three stabilizers, the 2nd and 3rd penalised) x 0.9
        // (Gunnery) x 0.8 (Rapid Firing); the classic rules make it 5853 ms.
        EXPECT_NEAR(sim.Values(fit.Slot(kSlotHigh, 1)).cycleTime, 4475.0956, 1e-3);
        sim.StopSimulation();
    }
    fit.SetOnlineOnly(mwd, true);
    TSimulation sim(fit, nullptr);
    ASSERT_TRUE(sim.StartSimulation());
    sim.StartEveryCapacitorModule();
    EXPECT_FALSE(sim.Cycle(mwd).cycling);
    EXPECT_TRUE(sim.Cycle(fit.Slot(kSlotHigh, 1)).cycling);
    sim.Advance(1'000);
    EXPECT_EQ(sim.Ship().velocityNow, 111); // 111.25 m/s with the microwarpdrive online
    sim.StopSimulation();
}

// A capacitor booster gives its charge's capacitor at the start of each cycle, and after its last
// charge reloads before the next: a Small Capacitor Booster II holds 15 m3 of 3 m3 Navy Cap Booster
// 100s, cycles in 12 s and reloads in 10 s. The capacitor starts full at the game's capacity and
// recharges along the game's curve.
TEST_F(GameRulesFit, CapacitorBoosterInjectsAndReloads)
{
    const TFitText text = ReadFitText("[Rifter, Booster]\n\nSmall Capacitor Booster II, Navy Cap Booster 100\n",
                                      data_->ships, data_->modules, data_->gameRules.get());
    ASSERT_TRUE(text.ok) << text.error;
    TFit fit(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(ApplySetup(fit, text.setup, data_->ships, data_->modules));
    const TSlot& booster = fit.Slot(kSlotMedium, 1);
    ASSERT_NE(booster.Charge, nullptr);
    TSimulation sim(fit, nullptr);
    ASSERT_TRUE(sim.StartSimulation());
    const TFittedShip& ship = sim.Ship();
    ASSERT_TRUE(ship.GameCapacitorCurve());
    EXPECT_EQ(ship.CapNow(fit.clock()), ship.capacitorCapacity); // full, so the gauge shows 100 %
    // At t = tau ln 2 / 5 the game's curve stands at c (1 - 1/2)^2, a quarter.
    EXPECT_NEAR(ship.CapAt(ship.rechargeRate * std::log(2.0) / 5), ship.capacitorCapacity / 4, 1e-9);

    ASSERT_TRUE(sim.SetCapLevelAnswer("50"));
    fit.SetAutoRepeat(booster, true);
    sim.ClickSlot(booster);
    EXPECT_TRUE(sim.Cycle(booster).cycling);
    EXPECT_NEAR(ship.CapNow(fit.clock()), 150, 0.05);
    ASSERT_FALSE(sim.ActiveRows().empty());
    EXPECT_EQ(sim.ActiveRows().front().capacitorNeed, "+100.00");
    // Repeating, the booster injects when its charge fits, as a pilot does and as the fit's
    // capacitor run has it: with nothing drawing on the capacitor the next charge waits.
    sim.Advance(12'500);
    EXPECT_EQ(sim.Cycle(booster).count, 1);
    // Kept empty, it injects at once and then every 12 s (at 12.5, 24.5, 36.5 and 48.5 s); after the
    // fifth charge the reload puts the sixth at 70.5 s.
    for (int second = 13; second <= 70; ++second) {
        ASSERT_TRUE(sim.SetCapLevelAnswer("0"));
        sim.Advance(1'000);
    }
    EXPECT_EQ(sim.Cycle(booster).count, 5);
    sim.Advance(1'000);
    EXPECT_EQ(sim.Cycle(booster).count, 6);
    // 100 GJ every 14 s on average (five charges over 70 s) is given, not drained.
    EXPECT_NEAR(sim.DrainRate(booster) * 1000, -100.0 * 5 / 70, 1e-9);
    sim.StopSimulation();
}

// What a fit refuses, and says why: a rig of another size, drones over the bay's volume; nothing
// changes then. What it takes and lists as a problem: rigs over the hull's calibration, drones
// launched over the bandwidth or more than the pilot controls (those stay in the bay). A rig is
// always online.
TEST_F(GameRulesFit, RigsAndDronesWithinTheHullsLimits)
{
    TFit fit(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(fit.SetShip(data_->ships.FindByName("Vexor")));
    const auto module = [&](const char* name) {
        const TModule* m = data_->modules.Find(name);
        EXPECT_NE(m, nullptr) << name;
        return m;
    };
    // A rig too large for the hull.
    EXPECT_FALSE(fit.InstallInFirstFreeSlot(module("Large Trimark Armor Pump I")));
    EXPECT_EQ(fit.LastRefusal(), "Large Trimark Armor Pump I is a large rig: the Vexor takes medium rigs");
    EXPECT_EQ(fit.Slot(kSlotRig, 1).Module, nullptr);
    // 300 + 200 over the Vexor's 400: the second goes in, by a drop as by an install, and the fit
    // lists the calibration.
    EXPECT_TRUE(fit.InstallInFirstFreeSlot(module("Medium Hybrid Collision Accelerator II")));
    EXPECT_EQ(fit.LastRefusal(), "");
    const TDrag aerator{.source = TDragSource::ModuleBrowser, .module = module("Medium Hybrid Burst Aerator I")};
    EXPECT_TRUE(fit.AcceptsDropOnSlot(fit.Slot(kSlotRig, 2), aerator));
    EXPECT_TRUE(fit.DropOnSlot(fit.Slot(kSlotRig, 2), aerator));
    EXPECT_EQ(fit.LastRefusal(), "");
    auto has = [&fit](TProblemKind kind) {
        const auto problems = FitProblems(fit);
        return std::any_of(problems.begin(), problems.end(), [kind](const TFitProblem& p) { return p.kind == kind; });
    };
    EXPECT_TRUE(has(TProblemKind::Calibration));
    fit.SetModule(fit.Slot(kSlotRig, 2), nullptr);
    EXPECT_FALSE(has(TProblemKind::Calibration));
    // In place of the first, it fits (the one replaced gives its calibration back).
    EXPECT_TRUE(fit.DropOnSlot(fit.Slot(kSlotRig, 1), aerator));
    EXPECT_EQ(fit.Slot(kSlotRig, 1).Module->typeName, "Medium Hybrid Burst Aerator I");
    const double velocity = fit.DisplayShip().maxVelocity, agility = fit.DisplayShip().agility;
    EXPECT_TRUE(fit.InstallInFirstFreeSlot(module("Medium Trimark Armor Pump I")));
    EXPECT_DOUBLE_EQ(fit.Result().calibration->used, 250);
    // An armor rig's drawback (10 % without Armor Rigging) is taken off the agility, as the
    // reference fits have it, not the maximum velocity the data files it under.
    EXPECT_DOUBLE_EQ(fit.DisplayShip().maxVelocity, velocity);
    EXPECT_NEAR(fit.DisplayShip().agility, agility * 0.9, 1e-9);
    // Always online.
    fit.SetActive(fit.Slot(kSlotRig, 1), false);
    fit.SetOnlineOnly(fit.Slot(kSlotRig, 1), true);
    EXPECT_TRUE(fit.Slot(kSlotRig, 1).Active);
    EXPECT_FALSE(fit.Slot(kSlotRig, 1).OnlineOnly);

    // Drones: 125 m3 of bay, 75 Mbit/s, five in space. Added drones launch as far as the limits
    // allow, stack by stack.
    const TModule* ogre = module("Ogre II");             // 25 m3, 25 Mbit/s
    const TModule* hobgoblin = module("Hobgoblin II");   // 5 m3, 5 Mbit/s
    const TModule* hammerhead = module("Hammerhead II"); // 10 m3, 10 Mbit/s
    EXPECT_TRUE(fit.AddDrones(ogre, 2));
    EXPECT_TRUE(fit.AddDrones(hammerhead, 3));
    ASSERT_EQ(fit.Drones().size(), 2u);
    EXPECT_EQ(fit.Drones()[0].launched, 2); // 50 Mbit/s
    EXPECT_EQ(fit.Drones()[1].launched, 2); // 70 Mbit/s: the third would pass 75
    EXPECT_DOUBLE_EQ(fit.BandwidthUsed(), 70);
    // Launched over the bandwidth: kept as set, listed, and the last one stays in the bay.
    const auto pilot = MakeAllSkillsCharacter(data_->skills, 5, SystemClock::Instance());
    fit.SetCharacter(pilot.get());
    const double flying = ComputeDerived(fit).droneDps;
    EXPECT_TRUE(fit.SetDronesLaunched(1, 3));
    EXPECT_EQ(fit.Drones()[1].launched, 3);
    EXPECT_TRUE(has(TProblemKind::Bandwidth));
    EXPECT_DOUBLE_EQ(fit.Result().bandwidth->used, 70);
    EXPECT_DOUBLE_EQ(ComputeDerived(fit).droneDps, flying);
    EXPECT_TRUE(fit.SetDronesLaunched(1, 2));
    EXPECT_FALSE(has(TProblemKind::Bandwidth));
    fit.SetCharacter(nullptr);
    EXPECT_FALSE(fit.AddDrones(ogre, 3)); // 50 + 30 + 75 m3
    EXPECT_EQ(fit.LastRefusal(), "the Vexor's drone bay holds 125 m3: the drones would take 155 m3");
    EXPECT_EQ(fit.Drones()[0].count, 2);
    EXPECT_TRUE(fit.AddDrones(hobgoblin, 5)); // 105 m3; one more launched within 75 Mbit/s
    EXPECT_EQ(fit.Drones()[2].launched, 1);
    EXPECT_DOUBLE_EQ(fit.DroneBayUsed(), 105);
    // With no character no skill is trained: the pilot controls no drone, so the launched ones stay
    // in the bay and the fit lists the problem (they were shown doing damage).
    EXPECT_DOUBLE_EQ(ComputeDerived(fit).droneDps, 0);
    const auto problems = FitProblems(fit);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, TProblemKind::DronesInSpace);
    // The game's numbers agree for a pilot with Drones V: bay and bandwidth in use, and the launched
    // drones do damage.
    fit.SetCharacter(pilot.get());
    EXPECT_TRUE(FitProblems(fit).empty());
    EXPECT_DOUBLE_EQ(fit.Result().droneBay->used, 105);
    EXPECT_DOUBLE_EQ(fit.Result().bandwidth->used, 75);
    EXPECT_GT(ComputeDerived(fit).droneDps, 0);
    // Fewer in the bay launch fewer; none removes the stack.
    EXPECT_TRUE(fit.SetDroneCount(1, 1));
    EXPECT_EQ(fit.Drones()[1].launched, 1);
    EXPECT_TRUE(fit.SetDroneCount(0, 0));
    EXPECT_EQ(fit.Drones().size(), 2u);
    EXPECT_EQ(fit.Drones()[0].drone, hammerhead);
    // A ship without a drone bay takes none.
    ASSERT_TRUE(fit.SetShip(data_->ships.FindByName("Rifter")));
    EXPECT_TRUE(fit.Drones().empty());
    EXPECT_FALSE(fit.AddDrones(hobgoblin, 1));
    EXPECT_EQ(fit.LastRefusal(), "the Rifter's drone bay holds 0 m3: the drones would take 5 m3");
    // A rig of another size in a pasted fit is left out and reported.
    const TFitText large = ReadFitText("[Vexor, x]\n\nLarge Trimark Armor Pump I\nMedium Trimark Armor Pump I\n",
                                       data_->ships, data_->modules, data_->gameRules.get());
    ASSERT_EQ(large.setup.Slots.size(), 1u);
    EXPECT_EQ(large.Report(), "rigs of another size than the hull's (left out):\n  Large Trimark Armor Pump I");
    // A fit pasted over it is judged by its own hull's bay, not the one shown before.
    const TFitText vexor = ReadFitText(test::ReadAll(kReference / "vexor_drones.eft"), data_->ships, data_->modules,
                                       data_->gameRules.get());
    ASSERT_TRUE(ApplySetup(fit, vexor.setup, data_->ships, data_->modules));
    ASSERT_EQ(fit.Drones().size(), 2u);
    EXPECT_EQ(fit.Drones()[0].launched + fit.Drones()[1].launched, 5);
}

// Rigs and drones are part of the fit: undo takes them back, the save question counts them, and a
// set-up file keeps them in elements of their own, which a reader that knows only the slot rows
// passes over (a file written before keeps loading as it did).
TEST_F(GameRulesFit, RigsAndDronesInUndoAndFiles)
{
    TFit fit(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(fit.SetShip(data_->ships.FindByName("Tristan")));
    fit.MarkSaved();
    const TFitState empty = fit.State();
    ASSERT_TRUE(fit.InstallInFirstFreeSlot(data_->modules.Find("Small Trimark Armor Pump I")));
    ASSERT_TRUE(fit.AddDrones(data_->modules.Find("Hobgoblin II"), 5));
    ASSERT_TRUE(fit.AddDrones(data_->modules.Find("Warrior II"), 3));
    EXPECT_TRUE(fit.Modified());
    const TFitState full = fit.State();
    fit.Restore(empty);
    EXPECT_TRUE(fit.Drones().empty());
    EXPECT_EQ(fit.Slot(kSlotRig, 1).Module, nullptr);
    EXPECT_FALSE(fit.Modified());
    fit.Restore(full);
    ASSERT_EQ(fit.Drones().size(), 2u);
    EXPECT_EQ(fit.Drones()[0].launched, 5);
    EXPECT_EQ(fit.Drones()[1].launched, 0);
    // The ship page lists them.
    const std::vector<std::string> page = ShipHtmlLines(fit, nullptr, SystemClock::Instance());
    EXPECT_NE(std::find(page.begin(), page.end(), "<tr><td><b>rig slots</b></td><td>&nbsp;</td><td>&nbsp;</td></tr>"),
              page.end());
    EXPECT_NE(std::find(page.begin(), page.end(),
                        "<tr><td>&nbsp;Hobgoblin II</td><td>&nbsp;x5</td><td>&nbsp;5 launched</td></tr>"),
              page.end());
    // The drones' skills are among what a pilot must train for the fit.
    const auto novice = MakeAllSkillsCharacter(data_->skills, 0, SystemClock::Instance());
    const TRequirementView needs = BuildRequirementQueue(novice.get(), fit);
    EXPECT_TRUE(std::any_of(needs.rows.begin(), needs.rows.end(), [](const TRequirementRow& r) {
        return r.skill == "Light Drone Operation" && r.to == 5 && r.reason == "Hobgoblin II";
    })) << needs.total;

    // The Warriors launched instead of two Hobgoblins: a file keeps the launched counts.
    ASSERT_TRUE(fit.SetDronesLaunched(0, 3));
    ASSERT_TRUE(fit.SetDronesLaunched(1, 2));
    const auto file = folder_->Path() / "tristan.xml";
    ASSERT_TRUE(SaveSetupFile(fit, file, nullptr));
    const std::string saved = test::ReadAll(file);
    EXPECT_NE(saved.find("  <rig>\r\n    <rigNr>1</rigNr>\r\n    <rigModule>30987</rigModule>\r\n  </rig>"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("  <drone>\r\n    <droneType>2456</droneType>\r\n    <droneCount>5</droneCount>\r\n"
                         "    <droneLaunched>3</droneLaunched>\r\n  </drone>"),
              std::string::npos)
        << saved;
    TFit loaded(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(LoadSetupFile(loaded, file, data_->ships, data_->modules).applied);
    EXPECT_EQ(loaded.State(), fit.State());
    EXPECT_FALSE(loaded.Modified());

    // A reader that knows only the three slot rows finds no slot record for the rig or the drones
    // (their elements hold no slot fields), so it loads the rest as before.
    EXPECT_EQ(saved.find("<slotType>3</slotType>"), std::string::npos);
    // A file of before loads as it did: no rigs, no drones.
    TFit old(&data_->effects, data_->gameRules.get());
    ASSERT_TRUE(LoadSetupFile(old, fs::path(KH_SOURCE_DIR) / "data-src" / "library" / "rifter_tackle.xml", data_->ships,
                              data_->modules)
                    .applied);
    EXPECT_TRUE(old.Drones().empty());
}

// Every starter set-up arrives ready to fly: each weapon loaded, the fit doing damage (the miner
// mines), nothing left out.
TEST_F(GameRulesFit, TheStarterSetupsComeWithTheirCharges)
{
    int starters = 0;
    for (const auto& e : fs::directory_iterator(fs::path(KH_SOURCE_DIR) / "data-src" / "library")) {
        if (e.path().extension() != ".xml" || e.path().filename().string().front() == '_')
            continue;
        SCOPED_TRACE(e.path().filename().string());
        ++starters;
        TFit fit(&data_->effects, data_->gameRules.get());
        const TLoadSetupResult r = LoadSetupFile(fit, e.path(), data_->ships, data_->modules);
        ASSERT_TRUE(r.applied);
        EXPECT_TRUE(r.leftOut.empty()) << JoinLeftOut(r.leftOut);
        bool weapons = false;
        for (const TSlot& s : fit.Slots()[kSlotHigh])
            if (s.Module && HasCharges(s.Module) && s.Module->WeaponClass != kWeaponMining) {
                weapons = true;
                EXPECT_NE(s.Charge, nullptr) << s.Module->typeName;
            }
        if (weapons) {
            EXPECT_GT(ComputeDerived(fit).dps, 0);
        }
    }
    EXPECT_EQ(starters, 15);
}

} // namespace
} // namespace kh

// The reference fits through the program's own path: fit text pasted into a fit of the bundled
// program folder, computed for a character of the roster's kind, read as the views read it.
#include "characters/character.h"
#include "engine/calc.h"
#include "engine/derived.h"
#include "engine/fit.h"
#include "engine/fit_text.h"
#include "engine/setup_file.h"
#include "engine/simulation.h"
#include "session/game_data.h"
#include "session/recorder.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace kh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kReference = fs::path(KH_FIXTURES_DIR) / "reference";

// The fits with modules and charges only: rigs and drones are not yet part of a fit.
std::vector<std::string> FitsWithoutRigsAndDrones()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kReference)) {
        if (e.path().extension() != ".json")
            continue;
        const json j = json::parse(test::ReadAll(e.path()));
        const json& f = j["characters"]["All 5"]["fitting"];
        if (f["calibration_used"].get<double>() == 0 && f["drone_bay_used"].get<double>() == 0)
            names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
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

// The 25 reference fits, pasted as text, show the reference's numbers for "all skills 5" and
// "all skills 0".
TEST_F(GameRulesFit, ReferenceFitsShowTheReferenceNumbers)
{
    ASSERT_NE(data_->gameRules, nullptr) << "the bundled folder holds the game's rules";
    const std::vector<std::string> fits = FitsWithoutRigsAndDrones();
    ASSERT_EQ(fits.size(), 25u);
    for (const std::string& fitName : fits) {
        SCOPED_TRACE(fitName);
        const json expected = json::parse(test::ReadAll(kReference / (fitName + ".json")));
        const TFitText text = ReadFitText(test::ReadAll(kReference / (fitName + ".eft")), data_->ships, data_->modules,
                                          data_->gameRules.get());
        ASSERT_TRUE(text.ok) << text.error;
        ASSERT_EQ(text.Report(), "");

        TFit fit(&data_->effects, data_->gameRules.get());
        ASSERT_TRUE(ApplySetup(fit, text.setup, data_->ships, data_->modules));
        for (const auto& [name, level] : {std::pair{"All 5", 5}, std::pair{"All 0", 0}}) {
            SCOPED_TRACE(name);
            const auto character = MakeAllSkillsCharacter(data_->skills, level, SystemClock::Instance());
            fit.SetCharacter(character.get());
            const json& c = expected["characters"][name];
            const TShip& ship = fit.DisplayShip();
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
            const json& dmg = c["damage"];
            near(d.volley, dmg["volley"]["total"], "volley");
            // The peer leaves out the Absolution's Command Ships rate-of-fire bonus, which the
            // game's data and the ship's published traits have: its rate of fire is not compared.
            const bool peerLeavesOutRateOfFire = fitName == "absolution_pulse";
            if (!peerLeavesOutRateOfFire)
                near(d.dps, dmg["dps"]["total"], "damage per second");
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
            // Armor rigs aside (no rigs here), speed and agility are the game's.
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
        EXPECT_TRUE(mwd.Cycling);
        sim.Advance(25'000);
        EXPECT_DOUBLE_EQ(sim.Ship().capacitorCapacity, 6000);
        EXPECT_DOUBLE_EQ(sim.Ship().rechargeRate, 937500);
        EXPECT_EQ(mwd.CycleCount, 3); // at 0, 10 and 20 s
        // The speed of the moment, the microwarpdrive running (the reference's 796.2649 m/s).
        EXPECT_EQ(sim.Ship().velocityNow, 796);
        // 8129 ms x 0.895 x 0.908743 x 0.940089 (three stabilizers, the 2nd and 3rd penalised) x 0.9
        // (Gunnery) x 0.8 (Rapid Firing); the classic rules make it 5853 ms.
        EXPECT_NEAR(CycleTime(fit.Slot(kSlotHigh, 1), sim.Ship()), 4475.0956, 1e-3);
        sim.StopSimulation();
    }
    fit.SetOnlineOnly(mwd, true);
    TSimulation sim(fit, nullptr);
    ASSERT_TRUE(sim.StartSimulation());
    sim.StartEveryCapacitorModule();
    EXPECT_FALSE(mwd.Cycling);
    EXPECT_TRUE(fit.Slot(kSlotHigh, 1).Cycling);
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
    const TShip& ship = sim.Ship();
    ASSERT_TRUE(ship.GameCapacitorCurve());
    EXPECT_EQ(ship.CapNow(fit.clock()), ship.capacitorCapacity); // full, so the gauge shows 100 %
    // At t = tau ln 2 / 5 the game's curve stands at c (1 - 1/2)^2, a quarter.
    EXPECT_NEAR(ship.CapAt(ship.rechargeRate * std::log(2.0) / 5), ship.capacitorCapacity / 4, 1e-9);

    ASSERT_TRUE(sim.SetCapLevelAnswer("50"));
    fit.SetAutoRepeat(booster, true);
    sim.ClickSlot(booster);
    EXPECT_TRUE(booster.Cycling);
    EXPECT_NEAR(ship.CapNow(fit.clock()), 150, 0.05);
    ASSERT_FALSE(sim.ActiveRows().empty());
    EXPECT_EQ(sim.ActiveRows().front().capacitorNeed, "+100.00");
    // Charges at 0, 12, 24, 36 and 48 s; the reload puts the sixth at 70 s.
    sim.Advance(69'500);
    EXPECT_EQ(booster.CycleCount, 5);
    sim.Advance(1'000);
    EXPECT_EQ(booster.CycleCount, 6);
    // 100 GJ every 14 s on average (five charges over 70 s) is given, not drained.
    EXPECT_NEAR(sim.DrainRate(booster) * 1000, -100.0 * 5 / 70, 1e-9);
    sim.StopSimulation();
}

} // namespace
} // namespace kh

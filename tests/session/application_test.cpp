// Damage where it lands, against the peer's applied damage for the reference fits: every target
// profile, over distance (moving and still) and over the target's speed.
#include "bundled_program.h"
#include "dogma/dogma_applied.h"
#include "dogma/dogma_best_charge.h"
#include "dogma/dogma_fit.h"
#include "dogma/dogma_stats.h"
#include "fit/fit.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/game_rules.h"
#include "session/game_data.h"
#include "support/bundled_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

namespace kh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kReference = fs::path(KH_FIXTURES_DIR) / "reference";

const TGameData& Program()
{
    return test::BundledProgram();
}

// A reference fit read as a paste is, computed for every skill at 5, and its damage dealers.
struct TComputed
{
    std::unique_ptr<TDogmaFit> fit;
    TDamageDealers dealers;
};
TComputed Compute(const std::string& text)
{
    const TGameData& d = Program();
    const TFitText read = ReadFitText(text, d.ships, d.modules, d.gameRules.get());
    EXPECT_TRUE(read.ok) << read.error;
    TFit fit(&d.effects, d.gameRules.get());
    EXPECT_TRUE(ApplySetup(fit, read.setup, d.ships, d.modules));
    TDogmaFitInput in = GameFitInput(FitInput(fit));
    in.allSkills = 5;
    SettleModuleStates(*d.gameRules, in);
    TComputed out;
    out.fit = std::make_unique<TDogmaFit>(*d.gameRules, in);
    out.dealers = DamageDealers(*out.fit, ComputeStats(*out.fit));
    return out;
}

TTargetProfile ProfileOf(const json& p)
{
    TTargetProfile t;
    t.name = p["name"].get<std::string>();
    t.resists = {p["resists"]["em"].get<double>(), p["resists"]["thermal"].get<double>(),
                 p["resists"]["kinetic"].get<double>(), p["resists"]["explosive"].get<double>()};
    t.signatureRadius =
        p["signature_radius_m"].is_string() ? kInfiniteSignature : p["signature_radius_m"].get<double>();
    t.velocity = p["velocity_m_s"].get<double>();
    t.radius = p["radius_m"].get<double>();
    return t;
}

bool Agrees(double ours, double theirs)
{
    return std::abs(ours - theirs) <= std::max(0.005 * std::abs(theirs), 1e-3);
}

class Application : public ::testing::TestWithParam<std::string>
{};

TEST_P(Application, OverDistanceAndSpeedAgainstEveryTarget)
{
    const fs::path file = kReference / (GetParam() + ".application.json");
    ASSERT_TRUE(fs::exists(file)) << "missing fixture " << file;
    const json expected = json::parse(test::ReadAll(file));
    TComputed c = Compute(test::ReadAll(kReference / (GetParam() + ".eft")));
    // The peer leaves out hull bonuses of three of these ships (the command ships' rate of fire,
    // the Apocalypse's tracking; the reference test of the numbers names them): their turrets are
    // taken with the peer's own numbers, so that what is checked is how the damage applies.
    for (std::string_view fit : {"absolution_pulse", "apocalypse_pulse", "astarte_blaster"}) {
        if (GetParam() != fit)
            continue;
        const json& weapons = expected["weapons"];
        ASSERT_EQ(weapons.size(), 1u);
        const json& w = weapons[0];
        ASSERT_EQ(static_cast<int>(c.dealers.turrets.size()), w["count"].get<int>());
        const double count = w["count"].get<double>();
        for (auto& t : c.dealers.turrets) {
            t.optimal = w["optimal_m"].get<double>();
            t.falloff = w["falloff_m"].get<double>();
            t.tracking = w["trackingSpeed"].get<double>();
            t.signatureResolution = w["optimalSigRadius"].get<double>();
            const json& by = w["raw_dps_by_type"];
            t.dps = {by["em"].get<double>() / count, by["thermal"].get<double>() / count,
                     by["kinetic"].get<double>() / count, by["explosive"].get<double>() / count};
        }
    }
    EXPECT_NEAR(c.dealers.attackerRadius, expected["attacker"]["radius_m"].get<double>(), 1e-6);
    std::vector<std::string> wrong;
    auto compare = [&](const std::string& where, const TAppliedDamage& ours, const json& theirs, size_t i) {
        const std::pair<const char*, double> parts[] = {{"turret", ours.turret},
                                                        {"missile", ours.missile},
                                                        {"other", ours.other},
                                                        {"drone", ours.drone},
                                                        {"total", ours.Total()}};
        for (const auto& [key, value] : parts)
            if (const double want = theirs[key][i].get<double>(); !Agrees(value, want) && wrong.size() < 30)
                wrong.push_back(where + " " + key + ": ours " + std::to_string(value) + ", reference " +
                                std::to_string(want));
    };
    const json& distances = expected["distances_m"];
    for (const auto& [key, p] : expected["profiles"].items()) {
        const TTargetProfile target = ProfileOf(p);
        for (size_t i = 0; i < distances.size(); ++i) {
            const double d = distances[i].get<double>();
            compare(key + " moving at " + std::to_string(d), AppliedDamage(c.dealers, target, {d, target.velocity}),
                    p["dps_vs_distance_moving"], i);
            compare(key + " still at " + std::to_string(d), AppliedDamage(c.dealers, target, {d, 0}),
                    p["dps_vs_distance_still"], i);
        }
        // With the fit's own webs and painters on the target.
        if (p.contains("dps_vs_distance_moving_own_ewar_total"))
            for (size_t i = 0; i < distances.size(); ++i) {
                const double d = distances[i].get<double>();
                const double ours = AppliedDamage(c.dealers, target, {d, target.velocity, 90, true}).Total();
                const double want = p["dps_vs_distance_moving_own_ewar_total"][i].get<double>();
                if (!Agrees(ours, want) && wrong.size() < 30)
                    wrong.push_back(key + " own ewar at " + std::to_string(d) + ": ours " + std::to_string(ours) +
                                    ", reference " + std::to_string(want));
            }
        EXPECT_EQ(expected.contains("own_ewar"), !c.dealers.webs.empty() || !c.dealers.painters.empty());
        for (const json& sweep : p["dps_vs_speed"]) {
            const double d = sweep["distance_m"].get<double>();
            const json& speeds = expected["speeds_m_s"];
            for (size_t i = 0; i < speeds.size(); ++i)
                compare(key + " at " + std::to_string(d) + " going " + std::to_string(speeds[i].get<double>()),
                        AppliedDamage(c.dealers, target, {d, speeds[i].get<double>()}), sweep, i);
        }
    }
    std::string list;
    for (const std::string& w : wrong)
        list += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << list;
}

// The best charge at each distance: the charges worth comparing, and for every target, moving and
// still, which of them each group loads and the total with them (drones and the weapons without a
// choice as they are). Of the three hulls whose bonuses the peer leaves out only the candidates.
TEST_P(Application, BestChargeAtEachDistance)
{
    // (Their candidates are compared: the bonuses the peer leaves out change no charge's order.)
    bool leftOut = false;
    for (std::string_view fit : {"absolution_pulse", "apocalypse_pulse", "astarte_blaster"})
        leftOut = leftOut || GetParam() == fit;
    const json expected = json::parse(test::ReadAll(kReference / (GetParam() + ".application.json")));
    const TComputed c = Compute(test::ReadAll(kReference / (GetParam() + ".eft")));
    const std::vector<TWeaponGroup> groups = WeaponGroups(c.fit->Data(), c.fit->Input());
    const json& want = expected["best_charge_candidates"];
    ASSERT_EQ(groups.size(), want.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        std::vector<std::string> names;
        for (const TChargeCandidate& k : groups[g].candidates)
            names.push_back(k.name);
        EXPECT_EQ(names, want[g]["candidates"].get<std::vector<std::string>>()) << want[g]["module"];
        EXPECT_EQ(static_cast<int>(groups[g].modules.size()), want[g]["count"].get<int>());
    }
    // What no group's choice changes: drones, bombs, weapons of no charge choice.
    TDamageDealers fixed = c.dealers;
    auto inGroup = [&](int module) {
        for (const TWeaponGroup& g : groups)
            if (std::find(g.modules.begin(), g.modules.end(), static_cast<size_t>(module)) != g.modules.end())
                return true;
        return false;
    };
    std::erase_if(fixed.turrets, [&](const auto& t) { return inGroup(t.module); });
    std::erase_if(fixed.missiles, [&](const auto& m) { return inGroup(m.module); });
    std::vector<std::string> wrong;
    const json& distances = expected["distances_m"];
    for (const auto& [key, p] : expected["profiles"].items()) {
        const TTargetProfile target = ProfileOf(p);
        for (const char* motion : {"moving", "still"}) {
            if (leftOut)
                break;
            const json& best = p["best_charge_vs_distance"][motion];
            for (size_t i = 0; i < distances.size(); ++i) {
                const double d = distances[i].get<double>();
                const TShotGeometry shot{d, std::string(motion) == "moving" ? target.velocity : 0};
                double total = AppliedDamage(fixed, target, shot).Total();
                for (size_t g = 0; g < groups.size(); ++g) {
                    const TBestCharge b = BestCharge(groups[g], target, shot);
                    total += b.dps;
                    // The reference's choice at this distance, from its runs.
                    json chosen;
                    for (const json& run : best["weapons"][g]["best_charge"])
                        if (run["from_m"].get<double>() <= d && d <= run["to_m"].get<double>())
                            chosen = run["charge"];
                    const std::string ours =
                        b.candidate < 0 ? "none" : groups[g].candidates[static_cast<size_t>(b.candidate)].name;
                    const std::string theirs = chosen.is_string() ? chosen.get<std::string>() : "none";
                    if (ours != theirs && !Agrees(b.dps, best["weapons"][g]["dps"][i].get<double>()) &&
                        wrong.size() < 20)
                        wrong.push_back(key + " " + motion + " at " + std::to_string(d) + ": " + ours + " for " +
                                        theirs);
                }
                if (!Agrees(total, best["total"][i].get<double>()) && wrong.size() < 20)
                    wrong.push_back(key + " " + motion + " total at " + std::to_string(d) + ": ours " +
                                    std::to_string(total) + ", reference " +
                                    std::to_string(best["total"][i].get<double>()));
            }
        }
    }
    std::string list;
    for (const std::string& w : wrong)
        list += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << list;
}

std::vector<std::string> ApplicationFits()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kReference))
        if (const std::string name = e.path().filename().string(); name.ends_with(".application.json"))
            names.push_back(name.substr(0, name.size() - std::string(".application.json").size()));
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Fits, Application, ::testing::ValuesIn(ApplicationFits()),
                         [](const auto& info) { return info.param; });

TEST(ApplicationFixtures, FortyFitsHaveTheirApplication)
{
    EXPECT_EQ(ApplicationFits().size(), 40u);
}

// The turret's average share of its damage: a sure hit averages the wrecking shots in, a chance of
// none lands nothing, and the share grows with the chance.
TEST(Application, TurretShareOfDamage)
{
    EXPECT_NEAR(TurretDamageShare(1), 1.01505, 1e-12);
    EXPECT_DOUBLE_EQ(TurretDamageShare(0), 0);
    EXPECT_DOUBLE_EQ(TurretDamageShare(0.005), 0.015); // all of those rolls wreck
    double last = 0;
    for (double c = 0.05; c <= 1; c += 0.05) {
        EXPECT_GT(TurretDamageShare(c), last);
        last = TurretDamageShare(c);
    }
    ASSERT_NE(FindBuiltInTarget("frigate"), nullptr);
    EXPECT_EQ(FindBuiltInTarget("FRIGATE"), FindBuiltInTarget("Frigate (35 m, 400 m/s)"));
    EXPECT_EQ(FindBuiltInTarget("no such ship"), nullptr);
}

} // namespace
} // namespace kh

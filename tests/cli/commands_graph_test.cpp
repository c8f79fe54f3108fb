// `graph`: applied damage over distance and over the target's speed, as JSON and as CSV, against
// the peer's curves of a reference fit; the command lines it refuses.
#include "cli_run.h"
#include "dogma/dogma_applied.h"
#include "support/bundled_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace kh {
namespace {

using nlohmann::json;
using test::Cli;
using test::CliRun;

const std::filesystem::path kReference = std::filesystem::path(KH_FIXTURES_DIR) / "reference";

class CliGraph : public ::testing::Test
{
protected:
    // A reference fit as a set-up file of the bundled folder.
    std::string Setup(const std::string& name)
    {
        const std::string file = (dir.Path() / (name + ".xml")).string();
        const CliRun in =
            Cli({"eft-import", (kReference / (name + ".eft")).string(), "--out", file, "--program-folder", pf});
        EXPECT_EQ(in.status, 0) << in.err;
        return file;
    }
    static json Reference(const std::string& name)
    {
        return json::parse(test::ReadAll(kReference / (name + ".application.json")));
    }
    test::BundledProgramFolder folder;
    test::TempDir dir;
    std::string pf = folder.Path().string();
};

// Turrets against a moving frigate over distance, missiles against the fast burner given by its
// numbers over speed, drones among them: each point the peer's within 0.5 %.
TEST_F(CliGraph, CurvesAreThePeers)
{
    for (const char* name : {"atron_tackle", "kestrel_lml", "vexor_drones"}) {
        const json ref = Reference(name);
        const std::string setup = Setup(name);
        CliRun r = Cli({"graph", "dps-distance", setup, "--target", "frigate", "--all-skills", "5", "--to", "60000",
                        "--program-folder", pf});
        ASSERT_EQ(r.status, 0) << r.err;
        const json got = json::parse(r.out);
        const json& want = ref["profiles"]["frigate"]["dps_vs_distance_moving"];
        ASSERT_EQ(got["points"].size(), 61u);
        // The best charge of each group at each point, and the total with them.
        const json& best = ref["profiles"]["frigate"]["best_charge_vs_distance"]["moving"];
        for (size_t i = 0; i < 61 && i < ref["distances_m"].size(); ++i) {
            EXPECT_NEAR(got["points"][i]["bestChargeTotal"].get<double>(), best["total"][i].get<double>(),
                        std::max(1e-3, 0.005 * best["total"][i].get<double>()))
                << name << " at " << got["points"][i]["distance"];
            ASSERT_EQ(got["points"][i]["bestCharge"].size(), best["weapons"].size());
        }
        for (size_t i = 0; i < 61 && i < ref["distances_m"].size(); ++i)
            for (const char* kind : {"turret", "missile", "drone", "total"})
                EXPECT_NEAR(got["points"][i][kind].get<double>(), want[kind][i].get<double>(),
                            std::max(1e-3, 0.005 * want[kind][i].get<double>()))
                    << name << " " << kind << " at " << got["points"][i]["distance"];
        // The burner by its numbers: signature, speed, radius and resists.
        const json& sweep = ref["profiles"]["burner_enyo"]["dps_vs_speed"][0];
        r = Cli({"graph", "dps-speed", setup, "--target", "37,1020,39,0.575,0.724,0.862,0.235", "--distance",
                 std::to_string(sweep["distance_m"].get<int>()), "--all-skills", "5", "--program-folder", pf});
        ASSERT_EQ(r.status, 0) << r.err;
        const json speed = json::parse(r.out);
        ASSERT_EQ(speed["points"].size(), ref["speeds_m_s"].size());
        for (size_t i = 0; i < speed["points"].size(); ++i)
            EXPECT_NEAR(speed["points"][i]["total"].get<double>(), sweep["total"][i].get<double>(),
                        std::max(1e-3, 0.005 * sweep["total"][i].get<double>()))
                << name << " at " << speed["points"][i]["velocity"];
    }
    // The Atron's own web on the frigate, as the peer counts it.
    {
        const json ref = Reference("atron_tackle");
        const CliRun r = Cli({"graph", "dps-distance", Setup("atron_tackle"), "--target", "frigate", "--to", "5000",
                              "--own-ewar", "--all-skills", "5", "--program-folder", pf});
        ASSERT_EQ(r.status, 0) << r.err;
        const json got = json::parse(r.out);
        EXPECT_TRUE(got["ownEwar"].get<bool>());
        const json& want = ref["profiles"]["frigate"]["dps_vs_distance_moving_own_ewar_total"];
        for (size_t i = 0; i < got["points"].size(); ++i)
            EXPECT_NEAR(got["points"][i]["total"].get<double>(), want[i].get<double>(),
                        std::max(1e-3, 0.005 * want[i].get<double>()));
        EXPECT_GT(got["points"][1]["total"].get<double>(),
                  ref["profiles"]["frigate"]["dps_vs_distance_moving"]["total"][1].get<double>()); // webbed
    }
    // The same as CSV, a line a point after the header.
    const CliRun csv = Cli({"graph", "dps-distance", Setup("atron_tackle"), "--target", "ideal", "--to", "2000",
                            "--all-skills", "5", "--csv", "--program-folder", pf});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "distance,turret,missile,other,drone,total");
    EXPECT_NE(csv.out.find("\n1000,216.0321,0,0,0,216.0321\n"), std::string::npos) << csv.out;
}

// A target of the player's own, kept in their folder, goes by its name; lines that are no target
// are passed over.
TEST_F(CliGraph, ThePlayersOwnTargets)
{
    test::TempDir home;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    const auto own = home.Path() / "keelhaven";
    std::filesystem::create_directories(own);
    std::ofstream(own / "target_profiles.txt") << "Kite frigate=35,400,40,0,0,0,0\nbroken line\nSlow=x,1,2\n";
    const std::string setup = Setup("atron_tackle");
    const CliRun r = Cli({"graph", "dps-distance", setup, "--target", "kite FRIGATE", "--to", "2000", "--all-skills",
                          "5", "--program-folder", pf});
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(r.status, 0) << r.err;
    const json got = json::parse(r.out);
    EXPECT_EQ(got["target"]["name"], "Kite frigate");
    const json ref = Reference("atron_tackle");
    EXPECT_NEAR(got["points"][1]["total"].get<double>(),
                ref["profiles"]["frigate"]["dps_vs_distance_moving"]["total"][1].get<double>(), 1e-3);
    // Read back as written.
    const std::vector<TTargetProfile> read = ReadTargetProfiles(WriteTargetProfiles(
        ReadTargetProfiles("A=inf,0,0,0.5,0.5,0.5,0.5\nB = 125,200,150\n=1,2,3\nC=1,2,3,4,5,6,7\n")));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "A");
    EXPECT_TRUE(std::isinf(read[0].signatureRadius));
    EXPECT_DOUBLE_EQ(read[0].resists[2], 0.5);
    EXPECT_EQ(read[1].name, "B");
    EXPECT_DOUBLE_EQ(read[1].velocity, 200);
}

// The best charge of the Tech I crystals alone, or with the faction ones: never a Tech II one, and
// never more than of every charge where the fitted crystals' own reach is the longest.
TEST_F(CliGraph, BestChargeOfARange)
{
    const std::string setup = Setup("apocalypse_pulse");
    std::map<std::string, json> got;
    for (const char* range : {"all", "t1-faction", "t1"}) {
        const CliRun r = Cli({"graph", "dps-distance", setup, "--target", "battleship", "--step", "5000", "--to",
                              "60000", "--charges", range, "--all-skills", "5", "--program-folder", pf});
        ASSERT_EQ(r.status, 0) << r.err;
        got[range] = json::parse(r.out);
    }
    for (size_t i = 0; i < got["t1"]["points"].size(); ++i) {
        const json& t1 = got["t1"]["points"][i]["bestCharge"][0]["charge"];
        const json& faction = got["t1-faction"]["points"][i]["bestCharge"][0]["charge"];
        if (t1.is_null())
            continue;
        for (const std::string& name : {t1.get<std::string>(), faction.get<std::string>()}) {
            EXPECT_EQ(name.find("Scorch"), std::string::npos) << name;
            EXPECT_EQ(name.find("Conflagration"), std::string::npos) << name;
        }
        EXPECT_TRUE(t1.get<std::string>().find("Navy") == std::string::npos &&
                    t1.get<std::string>().find("Dark Blood") == std::string::npos)
            << t1;
        EXPECT_LE(got["t1"]["points"][i]["bestChargeTotal"].get<double>(),
                  got["t1-faction"]["points"][i]["bestChargeTotal"].get<double>() + 1e-9);
    }
    EXPECT_EQ(got["all"]["points"][4]["bestCharge"][0]["charge"], "Conflagration L"); // 20 km
}

TEST_F(CliGraph, RefusesWhatIsNoGraph)
{
    const std::string setup = Setup("atron_tackle");
    const std::vector<std::vector<std::string>> lines = {
        {"graph", "dps-distance", setup},
        {"graph", "dps-range", setup, "--target", "frigate"},
        {"graph", "dps-speed", setup, "--target", "frigate"},
        {"graph", "dps-distance", setup, "--target", "frigate", "--distance", "1000"},
        {"graph", "dps-distance", setup, "--target", "a whale"},
        {"graph", "dps-distance", setup, "--target", "35,-400,40"},
        {"graph", "dps-distance", setup, "--target", "frigate", "--from", "5000", "--to", "1000"},
        {"graph", "dps-distance", setup, "--target", "frigate", "--step", "0"},
        {"graph", "dps-distance", setup, "--target", "frigate", "--to", "1e9", "--step", "1"},
        {"graph", "dps-distance", setup, "--target", "frigate", "--charges", "t2"},
        {"graph", "dps-speed", setup, "--target", "frigate", "--distance", "1000", "--charges", "t1"},
    };
    for (std::vector<std::string> line : lines) {
        line.insert(line.end(), {"--program-folder", pf});
        const CliRun r = Cli(line);
        EXPECT_EQ(r.status, 2) << line[1] << " " << r.out;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace kh

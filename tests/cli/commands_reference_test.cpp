#include "cli_run.h"
#include "support/bundled_data.h"
#include "support/program_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kh {
namespace {

using test::Cli;
using test::CliRun;

TEST(CliData, CountsVersionsAndMissedNames)
{
    test::ProgramFolder folder;
    CliRun r = Cli({"data", "--program-folder", folder.Path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"ships\": 2, \"modules\": 6, \"templates\": 2, \"skills\": 6, \"versions\": {\"master\": 4, "
              "\"modules\": 12, \"skills\": 2, \"skillEffects\": 2, \"shipsVersion\": 7, \"shipEffectsVersion\": 3, "
              "\"templates\": 0}, "
              "\"generated\": \"20080116120000\", \"gameRules\": null, \"excludedShips\": [\"Test Dummy\"], "
              "\"missedAttributes\": "
              "{\"modules\": [\"sparkle\", \"unknown chargegroup: Mystery Ammo[ Miner I]\", \"unknown "
              "launchergroup: Banana Launcher[ Armor EM Hardener I]\"], \"ships\": [\"shipBonusMF\", \"glitter\"]}, "
              "\"faults\": [], \"gameData\": {\"inUse\": \"bundled\", \"folder\": \"" +
                  (folder / "data").string() + "\", \"updates\": []}, \"messages\": []}\n");
}

TEST(CliData, LookUps)
{
    test::ProgramFolder folder;
    const std::string pf = folder.Path().string();
    CliRun ship = Cli({"ship", "594", "--program-folder", pf});
    ASSERT_EQ(ship.status, 0) << ship.err;
    EXPECT_NE(ship.out.find("\"typeName\": \"Incursus\""), std::string::npos);
    EXPECT_NE(ship.out.find("\"hp\": -1, "), std::string::npos);
    EXPECT_NE(ship.out.find("\"maxVelocity\": null"), std::string::npos);
    EXPECT_NE(ship.out.find("\"requiredSkills\": [{\"name\": \"Gallente Frigate\", \"level\": \"1\", \"skill\": "
                            "\"Gallente Frigate\"}]"),
              std::string::npos);
    EXPECT_NE(ship.out.find("\"typeName\": \"RoF_Hybrid_S\""), std::string::npos);
    EXPECT_NE(ship.out.find("\"bonusText\": \"increase rate of fire of small hybrid turret by 10%\""),
              std::string::npos);

    CliRun mod = Cli({"module", "Light Ion Blaster I", "--program-folder", pf});
    ASSERT_EQ(mod.status, 0) << mod.err;
    for (const char* part :
         {"\"weaponClass\": 4", "\"hardpoint\": 0", "\"chargeGroups\": [\"Hybrid Ammo\", \"Advanced Blaster Ammo\"]",
          "\"groupNamePath\": \"hybrid charges#ammunition & charges#\"", "\"groupIdPath\": \"100#11#\"",
          "\"description\": \"A small but powerful blaster.\"", "\"trackingSpeed\": 0.42", "\"launcherGroup\": 8"})
        EXPECT_NE(mod.out.find(part), std::string::npos) << part;
    CliRun charge = Cli({"module", "222", "--program-folder", pf});
    EXPECT_NE(charge.out.find("\"launcherGroup\": 4, \"launcherGroupName\": \"Hybrid Weapon\", \"chargeSize\": 2"),
              std::string::npos)
        << charge.out;

    CliRun skill = Cli({"skill", "hull upgrades", "--program-folder", pf});
    ASSERT_EQ(skill.status, 0) << skill.err;
    EXPECT_NE(skill.out.find("\"rank\": 2"), std::string::npos);
    EXPECT_NE(skill.out.find("{\"name\": \"Mechanic\", \"level\": \"2\", \"skill\": \"Mechanic\"}"), std::string::npos);
    EXPECT_NE(skill.out.find("\"bonuses\": [{\"name\": \"armorHpBonus\", \"value\": \"5\"}]"), std::string::npos);

    CliRun templ = Cli({"template", "uses capacitor", "--program-folder", pf});
    ASSERT_EQ(templ.status, 0) << templ.err;
    EXPECT_NE(templ.out.find("\"modules\": [\"Light Ion Blaster I\", \"Miner I\"]"), std::string::npos) << templ.out;

    CliRun none = Cli({"ship", "Avatar", "--program-folder", pf});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(Cli({"ship", "--program-folder"}).status, 2);
}

// A missing or damaged data file is an error naming the file: `data` lists it (status 1) and the
// commands that compute refuse to (status 1), whichever rule set the folder has; none computes on
// the other rule set when the game's table is damaged.
TEST(CliData, MissingOrDamagedFilesAreErrors)
{
    test::ProgramFolder folder;
    std::filesystem::remove(folder.Data("ships.pak"));
    CliRun r = Cli({"data", "--program-folder", folder.Path().string()});
    ASSERT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"ships\": 0"), std::string::npos);
    EXPECT_NE(r.out.find("\"faults\": [\"critical: ships.pak not found!\"]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"messages\": [\"critical: ships.pak not found!\"]"), std::string::npos);
    CliRun ship = Cli({"ship", "Rifter", "--program-folder", folder.Path().string()});
    EXPECT_EQ(ship.status, 1);
    EXPECT_EQ(ship.err, "critical: ships.pak not found!\n");

    test::BundledProgramFolder bundled;
    const std::string pf = bundled.Path().string();
    const auto fit = bundled.Write("rifter.txt", "[Rifter, x]\nDamage Control II\n");
    const std::string table = test::ReadAll(bundled / "data" / "dogma.bin");
    for (const auto& [what, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"cut short", table.substr(0, table.size() / 2)},
             {"not a table", TZLib::Pack("KHDOGNA\0" + std::string(4096, 'x'))},
             {"a bomb", TZLib::Pack(std::string("KHDOGMA\0", 8) + std::string(80u << 20, '\0'))}}) {
        SCOPED_TRACE(what);
        bundled.Write("data/dogma.bin", bytes);
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"fit", fit.string()}, {"fit", fit.string(), fit.string()}}) {
            std::vector<std::string> full = args;
            full.insert(full.end(), {"--program-folder", pf});
            CliRun run = Cli(full);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind("damaged data file: dogma.bin (", 0), 0u) << run.err;
        }
    }
    EXPECT_NE(Cli({"data", "--program-folder", pf}).out.find("larger than 64 MiB"), std::string::npos);
}

// The bundled data is today's game: its table of the game's rules is loaded and reported.
TEST(CliData, TheBundledDataHasTheGamesRules)
{
    test::BundledProgramFolder folder;
    CliRun r = Cli({"data", "--program-folder", folder.Path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"gameRules\": {\"version\": \"126.6.18\", \"attributes\": 2729, \"effects\": 2558, "
                         "\"types\": 7135, \"mechanics\": [\"d0016 online\", "),
              std::string::npos)
        << r.out;
    // The table describes none of the program's own mechanics itself.
    EXPECT_NE(r.out.find("\"command bursts\"], \"notes\": []}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"messages\": []"), std::string::npos);
}

// A ship type's resistances and a fit's are one object with one key set, fractions of the damage
// resisted: the Rifter's armor EM resonance 0.4 is a resistance of 0.6, fitted or not.
TEST(CliData, AShipTypeAndAFitShowResistancesAlike)
{
    test::BundledProgramFolder folder;
    const std::string pf = folder.Path().string();
    const CliRun ship = Cli({"ship", "Rifter", "--program-folder", pf});
    ASSERT_EQ(ship.status, 0) << ship.err;
    const std::filesystem::path text = folder.Write("rifter.eft", "[Rifter, bare]\n");
    const CliRun fit = Cli({"fit", text.string(), "--program-folder", pf});
    ASSERT_EQ(fit.status, 0) << fit.err;
    const nlohmann::json type = nlohmann::json::parse(ship.out);
    const nlohmann::json fitted = nlohmann::json::parse(fit.out);
    const std::pair<const char*, const char*> kinds[] = {{"shieldEm", "shieldEmDamageResonance"},
                                                         {"shieldThermal", "shieldThermalDamageResonance"},
                                                         {"shieldKinetic", "shieldKineticDamageResonance"},
                                                         {"shieldExplosive", "shieldExplosiveDamageResonance"},
                                                         {"armorEm", "armorEmDamageResonance"},
                                                         {"armorThermal", "armorThermalDamageResonance"},
                                                         {"armorKinetic", "armorKineticDamageResonance"},
                                                         {"armorExplosive", "armorExplosiveDamageResonance"}};
    ASSERT_EQ(type["resistances"].size(), std::size(kinds)) << type["resistances"];
    for (const auto& [key, resonance] : kinds) {
        SCOPED_TRACE(key);
        EXPECT_NEAR(type["resistances"][key].get<double>(), 1 - type[resonance].get<double>(), 1e-9);
        EXPECT_NEAR(fitted["resistances"][key].get<double>(), type["resistances"][key].get<double>(), 1e-9);
    }
    EXPECT_NEAR(type["resistances"]["armorEm"].get<double>(), 0.6, 1e-9);
}

} // namespace
} // namespace kh

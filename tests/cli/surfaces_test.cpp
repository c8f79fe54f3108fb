// One fit, one set of numbers: what `fit` shows (the Fit tab's labels and numbers), what `simulate`
// with every module repeating and `capacitor` say of its capacitor, and what the ship page and the
// test sheet print, for published fits of every kind.

#include "cli_run.h"
#include "common/format.h"
#include "common/numbers.h"
#include "support/bundled_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace kh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Cli;
using test::CliRun;

const fs::path kReference = fs::path(KH_FIXTURES_DIR) / "reference";

// One program folder with the bundled data for the whole suite (copying it takes a while).
test::BundledProgramFolder& Folder()
{
    static test::BundledProgramFolder folder;
    return folder;
}

std::string Pf()
{
    return Folder().Path().string();
}

json JsonOf(std::vector<std::string> args)
{
    args.insert(args.end(), {"--program-folder", Pf()});
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    return r.status == 0 ? json::parse(r.out) : json::object();
}

// A fit text made a set-up file, as the player's paste and save make one.
fs::path SetupOf(const std::string& name, const std::string& fitText)
{
    const fs::path text = Folder().Write(name + ".eft", fitText);
    const fs::path setup = Folder().Path() / (name + ".xml");
    const CliRun r = Cli({"eft-import", text.string(), "--out", setup.string(), "--program-folder", Pf()});
    EXPECT_EQ(r.status, 0) << r.err;
    return setup;
}

std::string Page(const std::string& kind, const fs::path& setup, const std::string& skills)
{
    const fs::path out = Folder().Path() / (setup.stem().string() + "." + kind + ".html");
    const CliRun r =
        Cli({"export", kind, setup.string(), "--all-skills", skills, "--out", out.string(), "--program-folder", Pf()});
    EXPECT_EQ(r.status, 0) << r.err;
    return test::ReadAll(out);
}

// A number as the pages print it.
std::string Shown(double v)
{
    return FormatFloat("0.##", v);
}

class EverySurface : public ::testing::TestWithParam<std::string>
{};

TEST_P(EverySurface, AgreesOnTheFit)
{
    const std::string name = GetParam();
    ASSERT_TRUE(fs::exists(kReference / (name + ".eft"))) << "missing fixture " << name;
    const json reference = json::parse(test::ReadAll(kReference / (name + ".json")));
    const fs::path setup = SetupOf(name, test::ReadAll(kReference / (name + ".eft")));

    const json fit = JsonOf({"fit", setup.string(), "--all-skills", "5"});
    ASSERT_TRUE(fit.contains("derived")) << fit.dump();
    const json& derived = fit["derived"];
    const json& attributes = fit["shipAttributes"];
    const json& run = derived["capacitorRun"];
    ASSERT_TRUE(run.is_object()) << "the game's rules give a capacitor run";

    // The capacitor: the fit's verdict is the reference's, and `simulate` with every module
    // repeating and `capacitor` say the same of it, to the digit.
    const json& theirs = reference["characters"]["All 5"]["capacitor"];
    EXPECT_EQ(run["stable"].get<bool>(), theirs["stable"].get<bool>()) << run.dump();
    const json sim = JsonOf({"simulate", setup.string(), "--all-skills", "5", "--seconds", "20"});
    const json cap = JsonOf({"capacitor", setup.string(), "--all-skills", "5"});
    EXPECT_EQ(sim["verdict"], cap["verdict"]);
    for (const json* other : {&sim["capacitorRun"], &cap["capacitorRun"]}) {
        ASSERT_TRUE(other->is_object()) << sim.dump();
        for (const char* key :
             {"stable", "stablePercent", "lastsSeconds", "lowPercent", "highPercent", "formulaPercent", "counted"})
            EXPECT_EQ((*other)[key], run[key]) << key;
    }
    EXPECT_NEAR(sim["drain"].get<double>(), derived["capacitorDrain"].get<double>(), 1e-9);
    if (run["stable"].get<bool>())
        EXPECT_NE(sim["verdict"].get<std::string>().find(
                      Format("around %s%%", FormatFloat("0", run["stablePercent"].get<double>()))),
                  std::string::npos)
            << sim["verdict"];
    else
        EXPECT_EQ(sim["verdict"], "capacitor will drain to 0");

    // The pages print the fit's own hit points, speed and resistances.
    const std::string page = Page("html", setup, "5");
    const std::string sheet = Page("testsheet", setup, "5");
    for (const char* key : {"shieldCapacity", "armorHP", "hp", "maxVelocity"}) {
        const std::string value = Shown(attributes[key].get<double>());
        EXPECT_NE(page.find("&nbsp;" + value + "&nbsp;"), std::string::npos) << key << " " << value;
        EXPECT_NE(sheet.find("&nbsp;" + value + "&nbsp;"), std::string::npos) << key << " " << value;
    }
    const json& resistances = fit["resistances"];
    for (const auto& [label, key] : {std::pair{"shield EM", "shieldEm"},
                                     {"armor Thermal", "armorThermal"},
                                     {"shield Explosive", "shieldExplosive"},
                                     {"armor Kinetic", "armorKinetic"}}) {
        const std::string row =
            Format("%s&nbsp;</b><td>&nbsp;%s %%", label, FormatFloat("0", resistances[key].get<double>() * 100));
        EXPECT_NE(page.find(row), std::string::npos) << row;
    }
    // The Fit tab's labels are the fit's values.
    EXPECT_EQ(fit["labels"]["velocity"], FormatFloat("0.#", attributes["maxVelocity"].get<double>()) + " m/sec")
        << fit["labels"].dump();
    EXPECT_GT(derived["dps"].get<double>(), 0);
}

// Rigs, drones, capacitor boosters, nosferatu, neutralizers, an ancillary booster, offline modules.
INSTANTIATE_TEST_SUITE_P(ReferenceFits, EverySurface,
                         ::testing::Values("atron_tackle", "executioner_pulse", "brutix_active", "cyclone_ham",
                                           "hawk_asb", "enyo_blaster", "vexor_drones", "myrmidon_active",
                                           "algos_drones", "dominix_sentry", "zealot_beam", "rupture_ac"));

TEST(OneResult, TheShipPageShowsTheFittedShield)
{
    const fs::path setup = SetupOf("rifter_mse", "[Rifter, shield]\n\nMedium Shield Extender II\n");
    const json fit = JsonOf({"fit", setup.string(), "--all-skills", "5"});
    const double shield = fit["shipAttributes"]["shieldCapacity"].get<double>();
    EXPECT_GT(shield, 1500); // the bare hull has 450
    EXPECT_NE(Page("html", setup, "5").find("shield&nbsp;</b><td>&nbsp;" + Shown(shield) + "&nbsp;"),
              std::string::npos);
}

TEST(OneResult, ASecondPropulsionModuleIsHeldOnlineEverywhere)
{
    const fs::path setup =
        SetupOf("rifter_props", "[Rifter, two props]\n\n5MN Microwarpdrive II\n1MN Afterburner II\n");
    const json fit = JsonOf({"fit", setup.string(), "--all-skills", "5"});
    json props = json::array();
    for (const json& slot : fit["slots"])
        if (slot["slotType"] == 1 && slot["module"].is_string())
            props.push_back(slot);
    ASSERT_EQ(props.size(), 2u) << fit["slots"].dump();
    EXPECT_EQ(props[0]["state"], "active");
    EXPECT_EQ(props[1]["state"], "online");
    EXPECT_EQ(props[1]["heldOnline"], "another module of its group already runs");
    // The simulation cycles the running one only, and its drain is the fit's.
    const json sim = JsonOf({"simulate", setup.string(), "--all-skills", "5", "--seconds", "30"});
    for (const json& slot : sim["cycles"])
        EXPECT_EQ(slot["cycles"].get<int>() > 0, slot["slotNr"] == props[0]["slotNr"]) << slot.dump();
    EXPECT_NEAR(sim["drain"].get<double>(), fit["derived"]["capacitorDrain"].get<double>(), 1e-9);
    EXPECT_EQ(sim["capacitorRun"]["counted"], fit["derived"]["capacitorRun"]["counted"]);
}

TEST(OneResult, DronesBeyondThePilotsControlStayInTheBay)
{
    const fs::path setup = SetupOf("tristan_hobs", "[Tristan, drones]\n\n\n\n\n\nHobgoblin II x5\n");
    const json none = JsonOf({"fit", setup.string(), "--all-skills", "0"});
    EXPECT_EQ(none["derived"]["droneDps"].get<double>(), 0);
    ASSERT_EQ(none["problems"].size(), 1u) << none["problems"].dump();
    EXPECT_EQ(none["problems"][0]["code"], "dronesInSpace");
    // The set-up keeps its five launched, none of which flies: a pilot who controls them flies them.
    EXPECT_EQ(none["drones"][0]["launched"], 5);
    EXPECT_EQ(none["drones"][0]["inSpace"], 0);
    const json all = JsonOf({"fit", setup.string(), "--all-skills", "5"});
    EXPECT_EQ(all["drones"][0]["inSpace"], 5);
    EXPECT_GT(all["derived"]["droneDps"].get<double>(), 0);
    EXPECT_TRUE(all["problems"].empty()) << all["problems"].dump();
}

// A set-up file passes the rules a drop passes; what it puts where a drop would be refused is left
// out and said, and the fit is computed without it.
TEST(OneResult, ASetupPassesTheRulesADropPasses)
{
    auto slot = [](int type, int nr, int module, int charge = 0) {
        return Format("<slot><slotType>%d</slotType><slotNr>%d</slotNr><slotActive>1</slotActive>"
                      "<slotModule>%d</slotModule>%s</slot>",
                      type, nr, module, charge ? Format("<slotCharge>%d</slotCharge>", charge) : std::string());
    };
    // A Catalyst (a destroyer, small rigs): a blaster and a drone in rig slots, a large rig, a ship
    // as a blaster's charge, a Damage Control II's charge, a charge in an empty slot.
    const fs::path setup =
        Folder().Write("catalyst.xml", "<shipTemplate><shipID>16240</shipID>" + slot(3, 1, 3170) + slot(3, 2, 2456) +
                                           slot(3, 3, 25894) + slot(0, 1, 3170, 16240) + slot(0, 2, 3170, 12612) +
                                           slot(2, 1, 2048, 12612) + slot(1, 1, 0, 12612) + "</shipTemplate>");
    const json fit = JsonOf({"fit", setup.string(), "--all-skills", "5"});
    const std::string messages = fit["messages"].dump();
    for (const char* left : {"rig slot 1: Light Ion Blaster II (a module of the high slots)",
                             "rig slot 2: Hobgoblin II (no module)", "rig slot 3: ",
                             "high slot 1: charge type 16240 is not in the data", // a ship is no item of a slot
                             "low slot 1: Void S (not a charge Damage Control II loads)",
                             "medium slot 1: Void S (a charge without its module)"})
        EXPECT_NE(messages.find(left), std::string::npos) << left << "\n" << messages;
    int fitted = 0;
    for (const json& s : fit["slots"]) {
        if (s["slotType"] == 3) {
            EXPECT_TRUE(s["module"].is_null()) << s.dump();
        }
        if (s["slotType"] == 0 && s["slotNr"] == 1) {
            EXPECT_TRUE(s["charge"].is_null()) << s.dump();
        }
        if (s["slotType"] == 0 && s["slotNr"] == 2) {
            EXPECT_EQ(s["charge"], "Void S");
        }
        fitted += s["module"].is_string() ? 1 : 0;
    }
    EXPECT_EQ(fitted, 3);
}

TEST(OneResult, DronesOverTheBandwidthStayInTheBayFromTheLastStack)
{
    // A Tristan carries 25 Mbit/s: five Hobgoblin II (5 each) fly, the three Warrior II after them do not.
    const fs::path setup = Folder().Write(
        "tristan_over.xml",
        "<shipTemplate><shipID>593</shipID>"
        "<drone><droneType>2456</droneType><droneCount>5</droneCount><droneLaunched>5</droneLaunched></drone>"
        "<drone><droneType>2488</droneType><droneCount>3</droneCount><droneLaunched>3</droneLaunched></drone>"
        "</shipTemplate>");
    const json fit = JsonOf({"fit", setup.string(), "--all-skills", "5"});
    ASSERT_EQ(fit["drones"].size(), 2u) << fit["drones"].dump();
    EXPECT_EQ(fit["drones"][0]["inSpace"], 5);
    EXPECT_EQ(fit["drones"][1]["launched"], 3);
    EXPECT_EQ(fit["drones"][1]["inSpace"], 0);
    const std::string problems = fit["problems"].dump();
    EXPECT_NE(problems.find("bandwidth"), std::string::npos) << problems;
    EXPECT_NE(problems.find("dronesInSpace"), std::string::npos) << problems;
}

TEST(OneResult, ALoadThatLeavesThingsOutSaysSo)
{
    // A Rifter has no drone bay, and the data has no type 999999999.
    const fs::path setup = Folder().Write(
        "lossy.xml", "<shipTemplate><shipID>587</shipID>"
                     "<slot><slotType>0</slotType><slotNr>1</slotNr><slotActive>1</slotActive>"
                     "<slotModule>999999999</slotModule></slot>"
                     "<drone><droneType>2185</droneType><droneCount>5</droneCount><droneLaunched>5</droneLaunched>"
                     "</drone></shipTemplate>");
    const json fit = JsonOf({"fit", setup.string()});
    const std::string messages = fit["messages"].dump();
    EXPECT_NE(messages.find("module type 999999999 is not in the data"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Hammerhead II x5: "), std::string::npos) << messages;
    EXPECT_TRUE(fit["drones"].empty());
}

TEST(OneResult, CapacitorByItsNumbersOnEitherCurve)
{
    // 1000 GJ recharging in 250 s peaks at 10 GJ/s at a quarter on the game's curve; 5 GJ/s settles
    // where 10 c/tau (u - u^2) = 5, u = (1 + sqrt(0.5)) / 2: at 72.9 %.
    const CliRun game =
        Cli({"capacitor", "--capacity", "1000", "--recharge", "250000", "--drain", "5", "--curve", "game"});
    ASSERT_EQ(game.status, 0) << game.err;
    const double u = (1 + std::sqrt(0.5)) / 2;
    EXPECT_NEAR(json::parse(game.out)["stableLevel"].get<double>(), 1000 * u * u, 1e-6);
    const CliRun classic = Cli({"capacitor", "--capacity", "1000", "--recharge", "250000", "--drain", "5"});
    ASSERT_EQ(classic.status, 0);
    EXPECT_NE(json::parse(classic.out)["stableLevel"], json::parse(game.out)["stableLevel"]);
    EXPECT_EQ(Cli({"capacitor", "--capacity", "1000", "--recharge", "250000", "--drain", "5", "--curve", "x"}).status,
              2);
}

} // namespace
} // namespace kh

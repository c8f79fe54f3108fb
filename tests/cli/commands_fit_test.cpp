#include "cli_run.h"
#include "support/bundled_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace kh {
namespace {

using test::Cli;
using test::CliRun;
using test::Exec;

// Two 200mm AutoCannon I on a Rifter, the second switched off, and a 200mm Steel Plates I.
std::filesystem::path WriteRifterSetup(test::BundledProgramFolder& folder)
{
    return folder.Write("rifter.xml",
                        "<!-- ship configuration data -->\r\n<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n"
                        "<shipTemplate><shipID>587</shipID>"
                        "<slot><slotType>0</slotType><slotNr>1</slotNr><slotActive>1</slotActive>"
                        "<slotModule>486</slotModule><slotAutoRepeat>1</slotAutoRepeat>"
                        "<slotCharge>185</slotCharge></slot>"
                        "<slot><slotType>0</slotType><slotNr>2</slotNr><slotActive>0</slotActive>"
                        "<slotModule>486</slotModule><slotCharge>184</slotCharge></slot>"
                        "<slot><slotType>2</slotType><slotNr>1</slotNr><slotActive>1</slotActive>"
                        "<slotModule>11295</slotModule></slot></shipTemplate>");
}

TEST(CliFit, BundledRifterByTheClassicRules)
{
    test::BundledProgramFolder folder(test::TBundledRules::Classic);
    const std::string pf = folder.Path().string();
    const auto setup = WriteRifterSetup(folder);
    CliRun raw = Cli({"fit", setup.string(), "--program-folder", pf});
    ASSERT_EQ(raw.status, 0) << raw.err;
    for (const char* part :
         {"\"ship\": \"Rifter\"", "\"character\": null", "\"cpuOutput\": 130,", "\"turretSlotsLeft\": 2,",
          "\"armorHP\": 900,", "\"cpu\": \"24/130\"", "\"overloaded\": []",
          "\"module\": \"200mm AutoCannon I\", \"charge\": \"EMP S\"", "\"autoRepeat\": true", "\"cycleTime\": 3750",
          "\"maxRange\": 500",
          "{\"heading\": \"ammo and charges\", \"lines\": [{\"text\": \"  EMP S : decreased range of 200mm "
          "AutoCannon I from 1000 to 500\", \"slot\": null}]}",
          "skill effects not applicable when no character is selected", "\"messages\": []"})
        EXPECT_NE(raw.out.find(part), std::string::npos) << part << "\n" << raw.out;

    CliRun skilled = Cli({"fit", setup.string(), "--all-skills", "5", "--program-folder", pf});
    ASSERT_EQ(skilled.status, 0) << skilled.err;
    // Rate of fire: 3750 ms x 0.9 (Gunnery 5, -2 %/level) x 0.8 (Rapid Firing 5, -4 %) x 0.6 (the
    // Rifter's own bonus at Minmatar Frigate 5) = 1620 ms; optimal 1000 m x 1.25 (Sharpshooter 5)
    // halved by EMP S = 625 m.
    for (const char* part : {"\"character\": \"all skills at level 5\"", "\"cpuOutput\": 162.5,", "\"armorHP\": 1125,",
                             "\"cycleTime\": 1620", "\"maxRange\": 625",
                             "Motion Prediction 5: increased tracking speed of 200mm AutoCannon I from 0.315 to 0.3938",
                             "{\"heading\": \"static ship effects\", \"lines\": [{\"text\": "
                             "\"  CPU Management 5: "})
        EXPECT_NE(skilled.out.find(part), std::string::npos) << part << "\n" << skilled.out;
    // The switched-off cannon's charge and rate of fire appear nowhere: printing its values logs
    // nothing, so the sections hold exactly the lines of the text.
    EXPECT_EQ(skilled.out.find("Phased Plasma S :"), std::string::npos) << skilled.out;
    std::string joined;
    for (size_t at = skilled.out.find("{\"text\": \""); at != std::string::npos;
         at = skilled.out.find("{\"text\": \"", at + 1)) {
        const size_t from = at + 10;
        joined += skilled.out.substr(from, skilled.out.find('"', from) - from) + "\\n";
    }
    const size_t textAt = skilled.out.find("\"effectLogText\": \"") + 18;
    std::string logText = skilled.out.substr(textAt, skilled.out.find("\", \"derived\"") - textAt);
    // The text adds the section headings between the lines.
    for (const char* heading : {"dynamic modules\\n", "static modules\\n", "ammo and charges\\n",
                                "ship type effects (Rifter)\\n", "static ship effects\\n"})
        if (const size_t h = logText.find(heading); h != std::string::npos)
            logText.erase(h, std::string(heading).size());
    EXPECT_EQ(joined, logText);

    CliRun text = Cli({"fit", setup.string(), "--all-skills", "5", "--text", "--program-folder", pf});
    EXPECT_NE(text.out.find("  cpu: 21.8/162.5\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  high 1: 200mm AutoCannon I [EMP S] (repeat)"), std::string::npos) << text.out;

    EXPECT_EQ(Cli({"fit", (folder / "none.xml").string(), "--program-folder", pf}).status, 1);
    EXPECT_EQ(Cli({"fit", setup.string(), "--all-skills", "9", "--program-folder", pf}).status, 2);
}

TEST(CliFit, BundledRifterByTheGameRules)
{
    test::BundledProgramFolder folder;
    const std::string pf = folder.Path().string();
    const auto setup = WriteRifterSetup(folder);
    // No pilot: no skill is trained, so the hull's per-level bonuses give nothing. The switched-off
    // cannon uses no CPU but its hardpoint all the same.
    CliRun raw = Cli({"fit", setup.string(), "--program-folder", pf});
    ASSERT_EQ(raw.status, 0) << raw.err;
    for (const char* part :
         {"\"character\": null", "\"cpuOutput\": 130,", "\"turretSlotsLeft\": 1,", "\"armorHP\": 900,",
          "\"cpu\": \"24/130\"", "\"cycleTime\": 3750", "\"maxRange\": 500", "{\"heading\": \"ship: Rifter\"",
          "\"text\": \"  EMP S (ammoInfluenceRange): x 0.5\", \"slot\": 0",
          "skill effects not applicable when no character is selected"})
        EXPECT_NE(raw.out.find(part), std::string::npos) << part << "\n" << raw.out;

    // Every skill at V: 3750 ms x 0.625 (the Rifter's -7.5 % a level of Minmatar Frigate) x 0.9
    // (Gunnery) x 0.8 (Rapid Firing) = 1687.5 ms; optimal 1000 m x 0.5 (EMP S) x 1.25
    // (Sharpshooter) = 625 m; armor (450 + 450) x 1.25 (Hull Upgrades) = 1125; CPU 9 x 0.75
    // (Weapon Upgrades) + 15 = 21.75. One volley: EMP S's 9 EM + 2 explosive + 1 kinetic x the
    // cannon's 2.8875 x 1.15 (Surgical Strike) x 1.25 (Small Projectile Turret) = 49.809375, and
    // over 1.6875 s, 29.5167 damage per second.
    CliRun skilled = Cli({"fit", setup.string(), "--all-skills", "5", "--program-folder", pf});
    ASSERT_EQ(skilled.status, 0) << skilled.err;
    for (const char* part :
         {"\"cpuOutput\": 162.5,", "\"armorHP\": 1125,", "\"cpuUsed\": 21.75,", "\"cycleTime\": 1687.5",
          "\"maxRange\": 625", "\"volley\": 49.80937", "\"dps\": 29.51666",
          "  Rapid Firing (rapidFiringRofBonusPostPercentSpeedLocationShipModulesRequiringGunnery): x 0.8"})
        EXPECT_NE(skilled.out.find(part), std::string::npos) << part << "\n" << skilled.out;
    EXPECT_EQ(skilled.out.find("skill effects not applicable"), std::string::npos);
    CliRun text = Cli({"fit", setup.string(), "--all-skills", "5", "--text", "--program-folder", pf});
    EXPECT_NE(text.out.find("  cpu: 21.8/162.5\n"), std::string::npos) << text.out;
    // The modifiers behind each number; without skills, the per-level bonuses change nothing and
    // are not listed (nor is an attribute they alone touch).
    CliRun explained = Cli({"fit", setup.string(), "--all-skills", "5", "--explain", "--program-folder", pf});
    ASSERT_EQ(explained.status, 0) << explained.err;
    EXPECT_EQ(explained.out.rfind("ship: Rifter\n", 0), 0u) << explained.out;
    EXPECT_NE(explained.out.find("speed of 200mm AutoCannon I: 3750 -> 1687.5\n  base 3750\n  Rifter "
                                 "(shipPBonusROFMF): x 0.625\n"),
              std::string::npos)
        << explained.out;
    EXPECT_EQ(raw.out.find(": x 1\""), std::string::npos) << raw.out;
    EXPECT_EQ(raw.out.find("speed of 200mm AutoCannon I"), std::string::npos) << raw.out;
    EXPECT_EQ(Cli({"fit", setup.string(), "--explain", "--text", "--program-folder", pf}).status, 2);
}

// One rule for the status: 0 when the command did what it was asked, 1 when an input could not be
// read or used (the file and the reason named), 2 for a command line it does not take. Inputs are
// judged by their size before they are read; fit text in UTF-16 is fit text, with its mark or not;
// output that cannot be written is a failure.
TEST(CliFit, InputsStatusesAndOutput)
{
    test::BundledProgramFolder folder;
    const std::string pf = folder.Path().string();
    const std::string rifter = "[Rifter, utf16]\nDamage Control II\n";
    auto utf16 = [&](bool mark) {
        std::string out = mark ? "\xFF\xFE" : "";
        for (char c : rifter)
            out += std::string(1, c) + '\0';
        return out;
    };
    const auto empty = folder.Write("empty.txt", "");
    const auto big = folder.Write("big.txt", "[Rifter, big]\n" + std::string(1u << 20, '\n'));
    const auto marked = folder.Write("marked.txt", utf16(true));
    const auto unmarked = folder.Write("unmarked.txt", utf16(false));
    std::filesystem::create_directories(folder / "adir");
    const std::string dir = (folder / "adir").string();
    struct Case
    {
        std::string args;
        int status;
        std::string err; // the start of standard error
    };
    const std::vector<Case> cases = {
        {"fit " + marked.string(), 0, ""},
        {"fit " + unmarked.string(), 0, ""},
        {"fit " + marked.string() + " " + unmarked.string(), 0, ""},
        {"fit - < " + unmarked.string(), 0, ""},
        {"fit " + empty.string(), 1, empty.string() + ": not a set-up file or fit text the program can read"},
        {"fit " + empty.string() + " " + marked.string(), 1, ""}, // its line says why
        {"fit - < /dev/null", 1, "-: standard input holds no fit"},
        {"fit " + dir, 1, dir + ": Is a directory"},
        {"fit " + (folder / "none.txt").string(), 1, (folder / "none.txt").string() + ": No such file or directory"},
        {"fit " + big.string(), 1, big.string() + ": larger than 1 MiB"},
        {"fit - < /dev/zero", 1, "-: larger than 64 MiB"},
        {"simulate " + empty.string() + " --seconds 1", 1, empty.string() + ": not a set-up file"},
        {"eft-export " + dir, 1, dir + ": Is a directory"},
        {"fit", 2, "keelhaven-cli: fit takes"},
    };
    test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = Exec(c.args + " --program-folder " + pf, scratch);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        if (c.status == 0) {
            EXPECT_NE(run.out.find("\"ship\": \"Rifter\""), std::string::npos) << run.out.substr(0, 200);
        }
    }
    const CliRun full =
        Exec("eft-export " + WriteRifterSetup(folder).string() + " --program-folder " + pf + " > /dev/full", scratch);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "keelhaven-cli: cannot write the output: No space left on device\n");
}

// Several fits at once, as a killboard feeds them: files, fit text, standard input; one line each
// in the order given, whatever the number of threads; an unreadable one says why on its line.
TEST(CliFit, BatchOfFilesTextAndStandardInput)
{
    test::BundledProgramFolder folder;
    const std::string pf = folder.Path().string();
    const auto setup = WriteRifterSetup(folder);
    const std::string atron = "[Atron, Tackle]\nMagnetic Field Stabilizer II\n\n5MN Microwarpdrive II\n\n"
                              "Light Ion Blaster II, Void S\nLight Ion Blaster II, Void S\n";
    const std::string slasher = "\xEF\xBB\xBF[Slasher, Fast]\n\n1MN Afterburner II\n\nGarde I x2\n";
    const auto atronFile = folder.Write("atron.txt", atron);
    const auto stdinFile = folder.Write("stdin.txt", atron + "\n" + slasher);
    const auto junk = folder.Write("junk.txt", "not a fit at all");

    auto lines = [](const std::string& out) {
        std::vector<std::string> v;
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            v.push_back(out.substr(at, end - at));
        return v;
    };
    const std::vector<std::string> args = {
        "fit", setup.string(), atronFile.string(), "--all-skills", "5", "--program-folder", pf};
    CliRun one = Cli(args);
    ASSERT_EQ(one.status, 0) << one.err;
    auto withJobs = args;
    withJobs.insert(withJobs.end(), {"--jobs", "3"});
    CliRun three = Cli(withJobs);
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.out, one.out);
    const auto got = lines(one.out);
    ASSERT_EQ(got.size(), 2u) << one.out;
    EXPECT_EQ(got[0].rfind("{\"source\": \"" + setup.string() + "\", \"ship\": \"Rifter\"", 0), 0u) << got[0];
    EXPECT_NE(got[0].find("\"dps\": 29.51666"), std::string::npos);
    EXPECT_NE(got[1].find("\"ship\": \"Atron\""), std::string::npos);
    EXPECT_NE(got[1].find("\"leftOut\": \"\""), std::string::npos);

    test::TempDir dir;
    CliRun piped =
        Exec("fit - " + junk.string() + " --jobs 2 --program-folder " + pf + " < " + stdinFile.string(), dir);
    EXPECT_EQ(piped.status, 1) << piped.err; // one of them could not be read
    const auto pipedLines = lines(piped.out);
    ASSERT_EQ(pipedLines.size(), 3u) << piped.out;
    EXPECT_NE(pipedLines[0].find("\"source\": \"-#1\", \"ship\": \"Atron\""), std::string::npos) << pipedLines[0];
    EXPECT_NE(pipedLines[1].find("\"source\": \"-#2\", \"ship\": \"Slasher\""), std::string::npos);
    // The Slasher has no drone bay: the line says what was left out.
    EXPECT_NE(pipedLines[1].find("no room in the drone bay for:\\n  Garde I (x2)"), std::string::npos) << pipedLines[1];
    EXPECT_EQ(pipedLines[2], "{\"source\": \"" + junk.string() +
                                 "\", \"error\": \"not a set-up file or fit text the program can read\"}");

    // One fit text on its own is read as in a batch, with what it left out; text that names no
    // ship the data knows is an error, not an empty report.
    const auto slasherFile = folder.Write("slasher.txt", slasher);
    CliRun single = Cli({"fit", slasherFile.string(), "--program-folder", pf});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(single.out.rfind("{\"ship\": \"Slasher\"", 0), 0u) << single.out;
    EXPECT_NE(single.out.find("\"leftOut\": \"no room in the drone bay for:\\n  Garde I (x2)\""), std::string::npos)
        << single.out;
    EXPECT_NE(Cli({"fit", atronFile.string(), "--text", "--program-folder", pf}).out.find("Light Ion Blaster II"),
              std::string::npos);
    const auto nowhere = folder.Write("nowhere.txt", "[Nowhere Ship, x]\nDamage Control II\n");
    CliRun unknown = Cli({"fit", nowhere.string(), "--program-folder", pf});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Nowhere Ship"), std::string::npos) << unknown.err;

    EXPECT_EQ(Cli({"fit", setup.string(), "--jobs", "0", "--program-folder", pf}).status, 2);
    EXPECT_EQ(Cli({"fit", setup.string(), atronFile.string(), "--text", "--program-folder", pf}).status, 2);
    EXPECT_EQ(Cli({"fit", setup.string(), (folder / "none.xml").string(), "--program-folder", pf}).status, 1);
}

// The same fit by the classic rules and by the game's: the classic capacitor recharges along
// c (1 - sech(5t/tau)), the game's along c (1 - e^(-5t/tau))^2.
TEST(CliSimulate, ARifterWithItsAfterburnerByBothRuleSets)
{
    for (const bool game : {false, true}) {
        SCOPED_TRACE(game ? "game's rules" : "classic rules");
        test::BundledProgramFolder folder(game ? test::TBundledRules::Game : test::TBundledRules::Classic);
        auto setup = folder.Write("fit.xml", "<shipTemplate><shipID>587</shipID><slot><slotType>1</slotType>"
                                             "<slotNr>1</slotNr><slotActive>1</slotActive><slotModule>439</slotModule>"
                                             "</slot></shipTemplate>");
        CliRun sim = Cli({"simulate", setup.string(), "--seconds", "60", "--log", (folder / "sim.tab").string(),
                          "--program-folder", folder.Path().string()});
        ASSERT_EQ(sim.status, 0) << sim.err;
        // The afterburner (20 per 10 s without skills) repeats six times in a minute and drains 2/s.
        EXPECT_TRUE(std::regex_search(sim.out, std::regex(R"("module": "1MN Afterburner I"[^}]*"cycles": 6\})")))
            << sim.out;
        EXPECT_NE(sim.out.find("\"drain\": 2,"), std::string::npos) << sim.out;
        EXPECT_NE(sim.out.find("\"verdict\": \"capacitor will stabilize around"), std::string::npos) << sim.out;
        // The recharge printed is the curve's rate at the final level, not at a level the verdict
        // looked at.
        auto number = [](const std::string& json, const std::string& key) {
            const size_t at = json.find("\"" + key + "\": ");
            return at == std::string::npos ? -1.0 : std::stod(json.substr(at + key.size() + 4));
        };
        CliRun rifter = Cli({"ship", "587", "--program-folder", folder.Path().string()});
        const double c = number(rifter.out, "capacitorCapacity");
        const double tau = number(rifter.out, "rechargeRate");
        const double level = number(sim.out, "capacitor");
        ASSERT_GT(c, 0);
        ASSERT_GT(level, 0);
        ASSERT_LT(level, c);
        const double t =
            std::trunc(game ? -tau / 5 * std::log1p(-std::sqrt(level / c)) : tau / 5 * std::acosh(1 / (1 - level / c)));
        auto curve = [&](double ms) {
            const double root = 1 - std::exp(-5 * ms / tau);
            return game ? c * root * root : c * (1 - 1 / std::cosh(5 * ms / tau));
        };
        EXPECT_NEAR(number(sim.out, "recharge"), curve(t) - curve(t - 1000), 0.01) << sim.out;
        const std::string log = test::ReadAll(folder / "sim.tab");
        EXPECT_EQ(
            log.rfind("time\ttype\tslotType\tslotNr\tmodID\tcap\tcharge\tvelocity\r\n00:00:00\t0\t1\t1\t439\t", 0), 0u)
            << log.substr(0, 200);
    }
}

// The exports and effect lists headless: the pages the window writes, whole or not at all.
TEST(CliExports, PagesForASetup)
{
    test::BundledProgramFolder folder;
    auto setup = folder.Write("fit.xml", "<shipTemplate><shipID>587</shipID><slot><slotType>1</slotType>"
                                         "<slotNr>1</slotNr><slotActive>1</slotActive><slotModule>439</slotModule>"
                                         "</slot></shipTemplate>");
    const std::string program = folder.Path().string();
    CliRun html = Cli({"export", "html", setup.string(), "--all-skills", "5", "--out", (folder / "ship.html").string(),
                       "--program-folder", program});
    ASSERT_EQ(html.status, 0) << html.err;
    const std::string page = test::ReadAll(folder / "ship.html");
    EXPECT_EQ(page.rfind("<HTML>\r\n", 0), 0u);
    EXPECT_NE(page.find("<tr><td><b>&nbsp;ship&nbsp;</b><td>&nbsp;Rifter&nbsp;</td></tr>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<td>&nbsp;1MN Afterburner I</td><td>&nbsp;enabled</td>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td><b>character</b><td>&nbsp;all skills at level 5</td></tr>"), std::string::npos);

    CliRun noPilot = Cli(
        {"export", "testsheet", setup.string(), "--out", (folder / "t.html").string(), "--program-folder", program});
    EXPECT_EQ(noPilot.status, 1);
    EXPECT_EQ(noPilot.err, "no character selected\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "t.html"));
    CliRun sheet = Cli({"export", "testsheet", setup.string(), "--all-skills", "0", "--out",
                        (folder / "t.html").string(), "--program-folder", program});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    EXPECT_NE(test::ReadAll(folder / "t.html").find("<H1>all skills at level 0's Rifter\r\n"), std::string::npos);

    for (const char* kind : {"verbose", "short", "shiptype"}) {
        CliRun fx = Cli({"fx", kind, "--out", (folder / "fx.html").string(), "--program-folder", program});
        ASSERT_EQ(fx.status, 0) << fx.err;
        const std::string list = test::ReadAll(folder / "fx.html");
        EXPECT_NE(list.find(std::string(kind) == "shiptype" ? "<H1>Ship specific tags FX with their modules</H1>"
                                                            : "<H1>DYNAMIC SKILL INDUCED MODULE EFFECTS</H1>"),
                  std::string::npos)
            << kind;
        EXPECT_EQ(list.substr(list.size() - 9), "</HTML>\r\n");
    }
    EXPECT_EQ(Cli({"fx", "long", "--out", "x"}).status, 2);
    EXPECT_EQ(Cli({"export", "html", setup.string()}).status, 2);
}

// Fits in the community's text format in and out: what is left out is listed, a text that is
// not a fit is refused with one message.
TEST(CliFitText, ImportAndExport)
{
    test::BundledProgramFolder folder;
    const std::string pf = folder.Path().string();
    const std::string published = std::string(KH_EXTERNAL_DIR) + "/eft/evepraisal_Rifter_Fleet_Tackle.eft";
    CliRun in = Cli({"eft-import", published, "--out", (folder / "tackle.xml").string(), "--program-folder", pf});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_NE(in.out.find("\"ship\": \"Rifter\", \"fit\": \"Fleet Tackle\""), std::string::npos) << in.out;
    EXPECT_NE(in.out.find("\"module\": \"200mm AutoCannon I\", \"charge\": \"EMP S\""), std::string::npos);
    // An item of older days is taken under today's name; the drones, for which the Rifter has no
    // bay, are reported, not dropped silently.
    EXPECT_NE(in.out.find("\"drones\": [], \"implants\": [], \"boosters\": [], \"subsystems\": [], \"mode\": null, "
                          "\"leftOut\": [], \"unknown\": [], \"skipped\": []"),
              std::string::npos)
        << in.out;
    EXPECT_NE(in.out.find("\"noBayRoom\": [\"Garde I (x5)\"]"), std::string::npos) << in.out;
    EXPECT_NE(in.out.find("\"renamed\": [\"1MN Microwarpdrive I -> 5MN Microwarpdrive I\"]"), std::string::npos)
        << in.out;
    EXPECT_NE(in.out.find("\"module\": \"5MN Microwarpdrive I\""), std::string::npos);
    CliRun out =
        Cli({"eft-export", (folder / "tackle.xml").string(), "--name", "Fleet Tackle", "--program-folder", pf});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out.rfind("[Rifter, Fleet Tackle]\n\nNanofiber Internal Structure I\n", 0), 0u) << out.out;
    EXPECT_NE(out.out.find("\n\n200mm AutoCannon I, EMP S\n"), std::string::npos);

    // Rigs and drones go in and come out: the launched count, which the text does not carry, is
    // the set-up file's (here as many as the limits allow: five Hammerheads fill the bandwidth).
    const std::string vexor = std::string(KH_FIXTURES_DIR) + "/reference/vexor_drones.eft";
    CliRun rigged = Cli({"eft-import", vexor, "--out", (folder / "vexor.xml").string(), "--program-folder", pf});
    ASSERT_EQ(rigged.status, 0) << rigged.err;
    EXPECT_NE(rigged.out.find("{\"slotType\": 3, \"slotNr\": 3, \"module\": \"Medium Trimark Armor Pump I\""),
              std::string::npos)
        << rigged.out;
    EXPECT_NE(
        rigged.out.find("\"drones\": [{\"drone\": \"Hammerhead II\", \"count\": 5, \"launched\": 5, \"inSpace\": 0}, "
                        "{\"drone\": \"Hobgoblin II\", \"count\": 5, \"launched\": 0, \"inSpace\": 0}]"),
        std::string::npos)
        << rigged.out;
    EXPECT_NE(test::ReadAll(folder / "vexor.xml").find("<droneLaunched>5</droneLaunched>"), std::string::npos);
    CliRun back =
        Cli({"eft-export", (folder / "vexor.xml").string(), "--name", "Vexor Armor Drones", "--program-folder", pf});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_NE(
        back.out.find("\nMedium Trimark Armor Pump I\nMedium Trimark Armor Pump I\nMedium Trimark Armor Pump I\n\n"
                      "Hammerhead II x5\nHobgoblin II x5\n"),
        std::string::npos)
        << back.out;

    const auto list = folder.Write("list.txt", "2 x Tritanium\n");
    CliRun bad = Cli({"eft-import", list.string(), "--program-folder", pf});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, list.string() + ": the text is not a fit: its first line must be \"[Ship name, fit name]\"\n");
}

} // namespace
} // namespace kh

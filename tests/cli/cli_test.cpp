#include "cli/cli.h"
#include "data/zlib_pak.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace kh {
namespace {

struct CliRun
{
    int status;
    std::string out;
    std::string err;
};

CliRun Cli(std::vector<std::string> args)
{
    std::ostringstream out, err;
    int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// Runs the real executable, for what only a process shows (exit status, bytes on stdout).
CliRun Exec(const std::string& args, const test::TempDir& dir)
{
    std::string cmd = std::string(KH_BIN_DIR) + "/keelhaven-cli " + args + " 2>" + (dir / "stderr").string();
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out, test::ReadAll(dir / "stderr")};
}

TEST(CliRecords, PrintsOneJsonObjectPerRecord)
{
    test::TempDir dir;
    auto file = dir.Write("doc.xml", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                                     "<a x=\"1\"><!-- Frigates --><b>  t  \xE9 </b><c q='&quot;'/></a>");
    CliRun r = Cli({"records", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out,
        "{\"key\": \"\", \"path\": \"\", \"name\": \"a\", \"text\": \"\", \"attributes\": [\"x=1\"]}\n"
        "{\"key\": \"comment\", \"path\": \"a\\\\\", \"name\": \"a\", \"text\": \"Frigates\", \"attributes\": []}\n"
        "{\"key\": \"a\\\\b\\\\\", \"path\": \"a\\\\b\\\\\", \"name\": \"b\", \"text\": \"t \xC3\xA9\", "
        "\"attributes\": []}\n"
        "{\"key\": \"a\\\\\", \"path\": \"a\\\\\", \"name\": \"c\", \"text\": \"\", \"attributes\": "
        "[\"q=\\\"\"]}\n");
}

TEST(CliRecords, PakFilesAreUnpackedFirst)
{
    test::TempDir dir;
    auto pak = dir.Write("ships.pak", TZLib::Pack("<s><n>Rifter</n></s>"));
    CliRun r = Cli({"records", pak.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"key\": \"s\\\\n\\\\\", \"path\": \"s\\\\n\\\\\", \"name\": \"n\", \"text\": \"Rifter\", "
                     "\"attributes\": []}\n");
}

TEST(CliErrors, OneLineNamingTheFileAndStatusOne)
{
    test::TempDir dir;
    auto broken = dir.Write("broken.xml", "<a><b></a>");
    auto gz = dir.Write("data.pak", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8) + "garbage");
    struct Case
    {
        std::vector<std::string> args;
        std::string file;
    } cases[] = {
        {{"records", (dir / "missing.xml").string()}, "missing.xml"},
        {{"records", broken.string()}, "broken.xml"},
        {{"records", gz.string()}, "data.pak"},
        {{"unpack", gz.string()}, "data.pak"},
        {{"pack", (dir / "nothing").string(), (dir / "out.pak").string()}, "nothing"},
    };
    for (const auto& c : cases) {
        CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(Cli({"frobnicate"}).status, 2);
    EXPECT_EQ(Cli({"records"}).status, 2);
}

// Each command takes its own options: anything else is a usage error (status 2) that names the
// fault and shows that command's usage line, before any data is loaded.
TEST(CliErrors, EachCommandTakesOnlyItsOwnOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string fault;
        std::string usage;
    } cases[] = {
        {{"ship", "Rifter", "--seconds", "5"}, "this command does not take --seconds", "ship NAME|TYPEID"},
        {{"fit", "x.xml", "--all-skills", "5", "--character", "Ilsa Dorne"},
         "--all-skills and --character exclude each other",
         "fit FIT... [--all-skills N | --character NAME"},
        {{"simulate", "x.xml", "--seconds"}, "--seconds needs a value", "simulate SETUP.xml"},
        {{"fit", "x.xml", "--character", "--text"}, "--character needs a value", "fit FIT..."},
        {{"eft-export", "x.xml", "--name", "a", "--name", "b"}, "--name is given twice", "eft-export SETUP.xml"},
        {{"eft-export", "x.xml", "--name", "line\nbreak"},
         "--name must not hold a line break or another control character",
         "eft-export SETUP.xml"},
        {{"capacitor", "--capacity", "1", "--recharge", "1", "--drain", "1", "--text"},
         "this command does not take --text",
         "capacitor --capacity C"},
        {{"queue", "x.xml", "--all-skills", "5"}, "this command does not take --all-skills", "queue SETUP.xml"},
        {{"data", "--\x1b[31m"}, "this command does not take --\\x1b[31m", "data [--program-folder DIR]"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 2) << c.fault;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("keelhaven-cli: " + c.fault + "\nusage: keelhaven-cli " + c.usage, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
    // The full usage lists every command, version among them, and the exit statuses.
    const CliRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\n  version\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("2 a usage error"), std::string::npos);
}

TEST(CliExecutable, PackAndUnpackRoundTripBytes)
{
    test::TempDir dir;
    std::string bytes("<a>\0\x01\xFF binary-safe</a>", 22);
    dir.Write("in.xml", bytes);
    CliRun packed = Exec("pack " + (dir / "in.xml").string() + " " + (dir / "out.pak").string(), dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.out, "");
    std::string pak = test::ReadAll(dir / "out.pak");
    ASSERT_GE(pak.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(pak[0]), 0x78); // a zlib header
    CliRun unpacked = Exec("unpack " + (dir / "out.pak").string(), dir);
    EXPECT_EQ(unpacked.status, 0);
    EXPECT_EQ(unpacked.out, bytes);

    CliRun missing = Exec("records " + (dir / "nope.xml").string(), dir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("nope.xml"), std::string::npos);
}

} // namespace
} // namespace kh

#include "support/program_folder.h"

namespace kh {
namespace {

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
              "\"messages\": []}\n");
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

TEST(CliData, MissingFilesAreMessages)
{
    test::ProgramFolder folder;
    std::filesystem::remove(folder.Data("ships.pak"));
    CliRun r = Cli({"data", "--program-folder", folder.Path().string()});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"ships\": 0"), std::string::npos);
    EXPECT_NE(r.out.find("\"messages\": [\"critical: ships.pak not found!\"]"), std::string::npos);
}

} // namespace
} // namespace kh

#include "support/bundled_data.h"

namespace kh {
namespace {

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

} // namespace
} // namespace kh

#include "support/demo_roster.h"

namespace kh {
namespace {

TEST(CliRoster, CharactersAndTheirQueue)
{
    test::BundledProgramFolder folder;
    const auto roster = test::CopyDemoRoster(folder);
    const std::string pf = folder.Path().string();
    CliRun tomas = Cli({"character", "Tomas Rhee", "--roster", roster.string(), "--program-folder", pf});
    ASSERT_EQ(tomas.status, 0) << tomas.err;
    for (const char* part : {"\"characterID\": 90000002", "\"corporationName\": \"Rhee & Sons Freight\"",
                             "\"implants\": {\"intelligence\": 0, \"perception\": 4, \"willpower\": 0, "
                             "\"memory\": 2, \"charisma\": 0}",
                             "\"learningLevel\": 0", "\"trainingSkill\": null", "\"valid\": true", "\"messages\": []"})
        EXPECT_NE(tomas.out.find(part), std::string::npos) << part << "\n" << tomas.out.substr(0, 600);
    // The hidden pilot is still found by name.
    CliRun kira = Cli({"character", "kira valen", "--roster", roster.string(), "--program-folder", pf});
    EXPECT_NE(kira.out.find("\"visible\": false"), std::string::npos);

    auto setup = folder.Write("fit.xml", "<shipTemplate><shipID>587</shipID><slot><slotType>0</slotType>"
                                         "<slotNr>1</slotNr><slotActive>1</slotActive><slotModule>486</slotModule>"
                                         "</slot><slot><slotType>1</slotType><slotNr>1</slotNr>"
                                         "<slotActive>1</slotActive><slotModule>434</slotModule></slot>"
                                         "</shipTemplate>");
    CliRun queue = Cli(
        {"queue", setup.string(), "--character", "Kira Valen", "--roster", roster.string(), "--program-folder", pf});
    ASSERT_EQ(queue.status, 0) << queue.err;
    // The microwarpdrive needs skills the new pilot lacks, after their prerequisites.
    EXPECT_NE(queue.out.find("\"reason\": \"5MN Microwarpdrive I\""), std::string::npos) << queue.out;
    EXPECT_NE(queue.out.find("\"style\": \"helper\""), std::string::npos) << queue.out;
    EXPECT_NE(queue.out.find("\"total\": \""), std::string::npos);
    CliRun fit =
        Cli({"fit", setup.string(), "--character", "Ilsa Dorne", "--roster", roster.string(), "--program-folder", pf});
    EXPECT_NE(fit.out.find("\"character\": \"Ilsa Dorne\""), std::string::npos);
    EXPECT_EQ(Cli({"character", "Nobody", "--roster", roster.string(), "--program-folder", pf}).status, 1);

    // Applying files directly, as at start-up: the sheet is stamped once.
    const auto sheet = roster / "xml" / "90000001.xml";
    CliRun direct = Cli({"character", "--sheet", sheet.string(), "--name", "Kira Valen", "--program-folder", pf});
    ASSERT_EQ(direct.status, 0) << direct.err;
    EXPECT_NE(direct.out.find("\"characterID\": 90000001"), std::string::npos);
    const std::string stamped = test::ReadAll(sheet);
    EXPECT_EQ(stamped.find("<UpdateTime>"), stamped.rfind("<UpdateTime>"));
    EXPECT_NE(stamped.find("<UpdateTime>"), std::string::npos);
}

} // namespace
} // namespace kh

namespace kh {
namespace {

TEST(CliCapacitor, AnalysisAndSimulation)
{
    CliRun five = Cli({"capacitor", "--capacity", "1000", "--recharge", "250000", "--drain", "5"});
    ASSERT_EQ(five.status, 0) << five.err;
    EXPECT_NE(five.out.find("\"verdict\": \"capacitor will stabilize around 73%\""), std::string::npos) << five.out;
    CliRun eleven = Cli({"capacitor", "--capacity", "1000", "--recharge", "250000", "--drain", "11", "--plot"});
    EXPECT_NE(eleven.out.find("\"stableLevel\": null"), std::string::npos);
    EXPECT_NE(eleven.out.find("\"verdict\": \"capacitor will drain to 0\""), std::string::npos);
    EXPECT_NE(eleven.out.find("\"drain\": [[0, 11], [250, 11]]"), std::string::npos);
    CliRun quick = Cli({"capacitor", "--capacity", "1000", "--recharge", "500", "--drain", "1"});
    EXPECT_NE(quick.out.find("capacitor will drain to 0"), std::string::npos);
    EXPECT_EQ(Cli({"capacitor", "--capacity", "x", "--recharge", "1", "--drain", "1"}).status, 2);

    // The same fit by the classic rules and by the game's: the classic capacitor recharges along
    // c (1 - sech(5t/tau)), the game's along c (1 - e^(-5t/tau))^2.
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
        EXPECT_NE(sim.out.find("\"module\": \"1MN Afterburner I\", \"cycles\": 6"), std::string::npos) << sim.out;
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

// The bundled data is today's game: its table of the game's rules is loaded and reported.
TEST(CliData, TheBundledDataHasTheGamesRules)
{
    test::BundledProgramFolder folder;
    CliRun r = Cli({"data", "--program-folder", folder.Path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"gameRules\": {\"version\": \"126.6.18\", \"attributes\": 2729, \"effects\": 2252, "
                         "\"types\": 5830}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"messages\": []"), std::string::npos);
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
    EXPECT_NE(in.out.find("\"drones\": [], \"unknown\": [], \"skipped\": []"), std::string::npos) << in.out;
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
    EXPECT_NE(rigged.out.find("\"drones\": [{\"drone\": \"Hammerhead II\", \"count\": 5, \"launched\": 5}, "
                              "{\"drone\": \"Hobgoblin II\", \"count\": 5, \"launched\": 0}]"),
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

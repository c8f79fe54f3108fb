#include "cli_run.h"
#include "support/bundled_data.h"
#include "support/demo_roster.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace kh {
namespace {

using test::Cli;
using test::CliRun;
namespace fs = std::filesystem;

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

    // The roster's files were stamped once, by the first command; commands naming pilots write them
    // no more.
    std::map<fs::path, std::string> files;
    for (const auto& e : fs::directory_iterator(roster / "xml")) {
        files[e.path()] = test::ReadAll(e.path());
        if (e.path().extension() == ".xml") {
            EXPECT_NE(files[e.path()].find("<UpdateTime>"), std::string::npos) << e.path();
        }
    }
    for (const char* pilot : {"Tomas Rhee", "kira valen", "Ilsa Dorne"})
        EXPECT_EQ(Cli({"character", pilot, "--roster", roster.string(), "--program-folder", pf}).status, 0);
    for (const auto& [file, bytes] : files)
        EXPECT_EQ(test::ReadAll(file), bytes) << file;

    // A sheet given on the command line is read, never written.
    const auto sheet =
        folder.Write("given.xml", test::ReadAll(fs::path(KH_SOURCE_DIR) / "demo-roster" / "xml" / "90000001.xml"));
    const std::string given = test::ReadAll(sheet);
    CliRun direct = Cli({"character", "--sheet", sheet.string(), "--name", "Kira Valen", "--program-folder", pf});
    ASSERT_EQ(direct.status, 0) << direct.err;
    EXPECT_NE(direct.out.find("\"characterID\": 90000001"), std::string::npos);
    EXPECT_EQ(test::ReadAll(sheet), given);
    EXPECT_EQ(given.find("<UpdateTime>"), std::string::npos);
}

} // namespace
} // namespace kh

namespace kh {
namespace {

// A pilot of one's own: imported from a skill list, found by --character, exported as the list it
// came from, and the plan of what several set-ups still need as the game's plan text.
TEST(CliOwnCharacters, ImportedShownExportedAndPlanned)
{
    test::BundledProgramFolder folder;
    test::TempDir home;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    const std::string pf = folder.Path().string();
    const fs::path list = home.Path() / "skills.txt";
    std::ofstream(list)
        << "Spaceship Command IV\nGallente Frigate 3\nGunnery 2\nSmall Hybrid Turret 1\nWarp Drive Art 4\n";
    CliRun in = Cli({"character", "import", list.string(), "--name", "Nia", "--program-folder", pf});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_NE(in.out.find("\"made\": true"), std::string::npos) << in.out;
    EXPECT_NE(in.out.find("\"unknown\": [\"line 5: \\\"Warp Drive Art 4\\\"\"]"), std::string::npos) << in.out;
    CliRun listed = Cli({"character", "list", "--program-folder", pf});
    EXPECT_NE(listed.out.find("{\"name\": \"Nia\", \"from\": \"own\""), std::string::npos) << listed.out;
    CliRun shown = Cli({"character", "show", "nia", "--program-folder", pf});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("{\"name\": \"Gunnery\", \"skillPoints\": 1414, \"level\": 2}"), std::string::npos);
    CliRun out = Cli({"character", "export", "Nia", "--program-folder", pf});
    EXPECT_EQ(out.out, "Gallente Frigate 3\nGunnery 2\nSmall Hybrid Turret 1\nSpaceship Command 4\n");

    // What a Tristan with a blaster (nothing) and an Incursus with a microwarpdrive need together,
    // a line a level, prerequisites first.
    auto tristan = folder.Write("tristan.xml", "<shipTemplate><shipID>593</shipID><slot><slotType>0</slotType>"
                                               "<slotNr>1</slotNr><slotActive>1</slotActive><slotModule>564"
                                               "</slotModule></slot></shipTemplate>");
    auto incursus = folder.Write("incursus.xml", "<shipTemplate><shipID>594</shipID><slot><slotType>1</slotType>"
                                                 "<slotNr>1</slotNr><slotActive>1</slotActive><slotModule>434"
                                                 "</slotModule></slot></shipTemplate>");
    CliRun plan =
        Cli({"queue", tristan.string(), incursus.string(), "--character", "Nia", "--plan", "--program-folder", pf});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(plan.out, "Navigation 1\nNavigation 2\nNavigation 3\nAfterburner 1\nAfterburner 2\nAfterburner 3\n"
                        "High Speed Maneuvering 1\n");
    // Imported again, into the same character: its skills are the new list's.
    std::ofstream(list) << "Gunnery 5\n";
    in = Cli({"character", "import", list.string(), "--name", "NIA", "--program-folder", pf});
    EXPECT_NE(in.out.find("\"made\": false"), std::string::npos) << in.out;
    EXPECT_EQ(Cli({"character", "export", "Nia", "--program-folder", pf}).out, "Gunnery 5\n");

    // Hostile sources refused with where and why; the character as it was.
    struct TCase
    {
        std::string text, why;
    };
    for (const TCase& c : {TCase{"Gunnery 6\n", "line 1: \"Gunnery 6\": a level is 0 to 5"},
                           TCase{"Gunnery 1\nGunnery 2\n", "line 2: Gunnery is given twice"},
                           TCase{"{\"skills\": [], \"total_sp\": \"lots\"}", "total_sp: not a whole number"}}) {
        std::ofstream(list, std::ios::trunc) << c.text;
        const CliRun r = Cli({"character", "import", list.string(), "--name", "Nia", "--program-folder", pf});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    EXPECT_EQ(Cli({"character", "export", "Nia", "--program-folder", pf}).out, "Gunnery 5\n");
    const CliRun badName =
        Cli({"character", "import", list.string(), "--name", "all skills 5", "--program-folder", pf});
    EXPECT_EQ(badName.status, 2);
    unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace kh

#include "cli_run.h"
#include "support/bundled_data.h"
#include "support/demo_roster.h"

#include <gtest/gtest.h>

#include <filesystem>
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

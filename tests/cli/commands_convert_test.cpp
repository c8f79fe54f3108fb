// `convert` between the forms fits travel in, the batch over all of them, and each command's own
// usage on --help.
#include "cli_run.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace kh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(CliConvert, EveryFormIntoEveryOtherAndTheBatchReadsThemAll)
{
    test::BundledProgramFolder folder;
    const std::string pf = folder.Path().string();
    const fs::path reference = fs::path(KH_FIXTURES_DIR) / "reference";
    const fs::path two = folder.Write("two.txt", test::ReadAll(reference / "rupture_ac.eft") + "\n" +
                                                     test::ReadAll(reference / "hawk_asb.eft"));
    const test::CliRun text = test::Cli({"convert", two.string(), "--to", "text", "--program-folder", pf});
    ASSERT_EQ(text.status, 0) << text.err;
    // Into the game's file, out into DNA lines, into the web interface's JSON and back into text:
    // the same fits (a DNA carries no name, the ship's stands for it).
    const fs::path xml = folder / "two.xml";
    ASSERT_EQ(test::Cli({"convert", two.string(), "--to", "xml", "--out", xml.string(), "--program-folder", pf}).status,
              0);
    EXPECT_EQ(test::ReadAll(xml).rfind("<?xml version=\"1.0\" ?>\n<fittings>\n    <fitting name=\"", 0), 0u);
    const test::CliRun dna = test::Cli({"convert", xml.string(), "--to", "dna", "--program-folder", pf});
    ASSERT_EQ(dna.status, 0) << dna.err;
    EXPECT_EQ(std::count(dna.out.begin(), dna.out.end(), '\n'), 2);
    const fs::path dnaFile = folder.Write("two.dna", dna.out);
    const test::CliRun esi = test::Cli({"convert", dnaFile.string(), "--to", "json", "--program-folder", pf});
    ASSERT_EQ(esi.status, 0) << esi.err;
    const json fits = json::parse(esi.out);
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_EQ(fits[0]["ship_type_id"], 629); // the Rupture
    const fs::path esiFile = folder.Write("two.json", esi.out);
    const test::CliRun back = test::Cli({"convert", esiFile.string(), "--to", "text", "--program-folder", pf});
    ASSERT_EQ(back.status, 0) << back.err;
    std::string expected;
    std::istringstream textLines(text.out);
    for (std::string line; std::getline(textLines, line);) {
        if (line.starts_with("[") && !line.starts_with("[Empty") && line.find(", ") != std::string::npos) {
            const std::string ship = line.substr(1, line.find(", ") - 1);
            line = "[" + ship + ", " + ship + " fit]";
        }
        expected += line + "\n";
    }
    EXPECT_EQ(back.out, expected);

    // The batch takes each form, a line a fit.
    const test::CliRun batch =
        test::Cli({"fit", xml.string(), dnaFile.string(), esiFile.string(), "--brief", "--program-folder", pf});
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::vector<json> lines;
    std::istringstream in(batch.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["source"], xml.string() + "#1");
    EXPECT_EQ(lines[3]["source"], dnaFile.string() + "#2");
    for (const json& l : lines) {
        EXPECT_EQ(l["leftOut"], "") << l.dump();
        EXPECT_EQ(l["dps"], lines[l["ship"] == "Rupture" ? 0 : 1]["dps"]) << l.dump();
    }

    // A library folder into one file for the game: every set-up of it, its own index files passed over.
    const test::CliRun library = test::Cli({"convert", (fs::path(KH_SOURCE_DIR) / "data-src" / "library").string(),
                                            "--to", "xml", "--program-folder", pf});
    ASSERT_EQ(library.status, 0) << library.err;
    size_t fittings = 0;
    for (size_t at = library.out.find("<fitting "); at != std::string::npos; at = library.out.find("<fitting ", at + 1))
        ++fittings;
    EXPECT_EQ(fittings, 15u);

    // What convert cannot read is said, and nothing is written.
    const fs::path junk = folder.Write("junk.txt", "no fit here");
    const test::CliRun bad = test::Cli(
        {"convert", junk.string(), "--to", "xml", "--out", (folder / "out.xml").string(), "--program-folder", pf});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("not a fit"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(folder / "out.xml"));
    EXPECT_EQ(test::Cli({"convert", two.string(), "--to", "yaml", "--program-folder", pf}).status, 2);
}

// Every command answers --help with its own usage and status 0, whatever else is on the line.
TEST(CliHelp, EachCommandItsOwnUsage)
{
    for (const TCliCommand& c : CliCommands()) {
        SCOPED_TRACE(std::string(c.name));
        const test::CliRun r = test::Cli({std::string(c.name), "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("usage: keelhaven-cli " + std::string(c.synopsis) + "\n", 0), 0u) << r.out;
    }
    EXPECT_EQ(test::Cli({"fit", "x.xml", "-h", "--all-skills", "9"}).status, 0);
}

} // namespace
} // namespace kh

#include "cli/cli.h"
#include "cli_run.h"
#include "data/zlib_pak.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace kh {
namespace {

using test::Cli;
using test::CliRun;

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
        {{"data", "--\x1b[31m"}, "this command does not take --\\x1b[31m", "data [update SOURCE"},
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
    EXPECT_NE(help.out.find("  2  a command line the command does not take"), std::string::npos);
}

// The usage line of each command names exactly the options the command takes, each once known to
// the reader of the command line, and the usage text lists every command.
TEST(CliErrors, UsageLinesNameTheOptionsEachCommandTakes)
{
    const std::string help = Cli({"--help"}).out;
    const std::regex option(R"(--[a-z-]+)");
    for (const TCliCommand& c : CliCommands()) {
        SCOPED_TRACE(std::string(c.name));
        const std::string synopsis(c.synopsis);
        std::set<std::string> named;
        for (auto it = std::sregex_iterator(synopsis.begin(), synopsis.end(), option); it != std::sregex_iterator();
             ++it)
            named.insert(it->str());
        std::set<std::string> taken;
        for (std::string_view o : c.options) {
            EXPECT_TRUE(IsKnownOption(o)) << o;
            taken.insert(std::string(o));
        }
        EXPECT_EQ(named, taken);
        EXPECT_EQ(synopsis.rfind(std::string(c.name) + " ", 0) == 0 || synopsis == c.name, true) << synopsis;
        EXPECT_NE(help.find("  " + synopsis + "\n"), std::string::npos);
    }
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

TEST(CliCapacitor, AnalysisOfGivenNumbers)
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
}

} // namespace
} // namespace kh

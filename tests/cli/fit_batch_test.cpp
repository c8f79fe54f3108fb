// A batch of fits at the engine's speed: lines in the order given whatever the threads, each out
// before the next fit is read, and the lean line of the numbers players compare.
#include "cli/fit_batch.h"
#include "cli_run.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <streambuf>

namespace kh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> ReferenceFits()
{
    std::vector<std::string> fits;
    for (const auto& e : fs::directory_iterator(fs::path(KH_FIXTURES_DIR) / "reference"))
        if (e.path().extension() == ".eft")
            fits.push_back(test::ReadAll(e.path()));
    std::sort(fits.begin(), fits.end());
    return fits;
}

std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        v.push_back(line);
    return v;
}

// Standard input that hands over its text in pieces, calling `before` as each piece after the
// first is asked for.
class TPieces final : public std::streambuf
{
public:
    TPieces(std::vector<std::string> pieces, std::function<void(size_t)> before)
        : pieces_(std::move(pieces)), before_(std::move(before))
    {}

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (next_ >= pieces_.size())
            return traits_type::eof();
        if (next_ > 0)
            before_(next_);
        std::string& p = pieces_[next_++];
        setg(p.data(), p.data(), p.data() + p.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::string> pieces_;
    std::function<void(size_t)> before_;
    size_t next_ = 0;
};

TEST(FitBatch, LeanLinesInOrderEachOutBeforeTheNextIsRead)
{
    test::BundledProgramFolder folder;
    const std::vector<std::string> fits = ReferenceFits();
    ASSERT_EQ(fits.size(), 40u);
    TOptions o;
    o.positional = {"-"};
    o.brief = true;
    o.allSkills = 5;
    o.programFolder = folder.Path();
    // Three rounds of the reference fits on four threads: the lines of one thread, in order.
    std::string all;
    for (int round = 0; round < 3; ++round)
        for (const std::string& f : fits)
            all += f + "\n";
    std::istringstream once(all);
    std::ostringstream out4, out1, err;
    o.jobs = 4;
    ASSERT_EQ(FitBatch(o, out4, err, once), 0) << err.str();
    std::istringstream again(all);
    o.jobs = 1;
    ASSERT_EQ(FitBatch(o, out1, err, again), 0) << err.str();
    EXPECT_EQ(out4.str(), out1.str());
    const std::vector<std::string> lines = Lines(out4.str());
    ASSERT_EQ(lines.size(), 120u);
    // The lean line: the numbers players compare, the fitting use and the problems.
    const json first = json::parse(lines[0]);
    for (const char* key : {"source", "ship", "name", "dps", "volley", "droneDps", "ehp", "ehpTotal", "maxVelocity",
                            "alignTime", "capacitorStable", "secondsToEmpty", "cpu", "power", "problems", "leftOut"})
        EXPECT_TRUE(first.contains(key)) << key;
    EXPECT_EQ(first["source"], "-#1");
    EXPECT_EQ(json::parse(lines[119])["source"], "-#120");
    EXPECT_EQ(first.size(), 16u);
    EXPECT_LT(lines[0].size(), 600u);
    // The full line of the same fit has the same numbers.
    o.brief = false;
    std::istringstream one(fits[0]);
    std::ostringstream full;
    ASSERT_EQ(FitBatch(o, full, err, one), 0);
    EXPECT_DOUBLE_EQ(json::parse(full.str())["derived"]["dps"].get<double>(), first["dps"].get<double>());

    // Fed a fit at a time (as a trickle from a killboard): each line is out before the input goes
    // on past the next fit.
    std::vector<std::string> pieces;
    for (size_t i = 0; i < 5; ++i)
        pieces.push_back(fits[i] + "\n");
    std::ostringstream streamed;
    std::vector<size_t> linesWhenAsked;
    TPieces feed(pieces, [&](size_t) { linesWhenAsked.push_back(Lines(streamed.str()).size()); });
    std::istream in(&feed);
    o.brief = true;
    o.jobs = 2;
    ASSERT_EQ(FitBatch(o, streamed, err, in), 0) << err.str();
    EXPECT_EQ(Lines(streamed.str()).size(), 5u);
    // The first fit ends where the second's header is (the second piece); its line is out before
    // the third piece is asked for, and lines only ever come.
    ASSERT_EQ(linesWhenAsked.size(), 4u);
    EXPECT_GE(linesWhenAsked[1], 1u);
    EXPECT_TRUE(std::is_sorted(linesWhenAsked.begin(), linesWhenAsked.end()));
}

} // namespace
} // namespace kh

namespace kh {
namespace {

// Fits side by side: a change of one module shows as that item alone, the numbers are each fit's
// own (as `fit` reports them), across ships too.
TEST(CliDiff, NumbersAndWhatTheFitsHoldDifferently)
{
    test::BundledProgramFolder folder;
    const std::string pf = folder.Path().string();
    const fs::path reference = fs::path(KH_FIXTURES_DIR) / "reference";
    std::string changed = test::ReadAll(reference / "apocalypse_pulse.eft");
    const size_t at = changed.find("Heat Sink II");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, std::string("Heat Sink II").size(), "Tracking Enhancer II");
    const fs::path other = folder.Write("apoc_te.txt", changed);
    const std::string original = (reference / "apocalypse_pulse.eft").string();
    test::CliRun r = test::Cli({"diff", original, other.string(), (reference / "vexor_drones.eft").string(),
                                "--all-skills", "5", "--program-folder", pf});
    ASSERT_EQ(r.status, 0) << r.err;
    const json d = json::parse(r.out);
    ASSERT_EQ(d["fits"].size(), 3u);
    EXPECT_EQ(d["fits"][2]["ship"], "Vexor");
    std::map<std::string, json> numbers;
    for (const json& n : d["numbers"])
        numbers[n["key"].get<std::string>()] = n;
    const test::CliRun single = test::Cli({"fit", original, "--all-skills", "5", "--program-folder", pf});
    const json own = json::parse(single.out);
    EXPECT_DOUBLE_EQ(numbers["dps"]["values"][0].get<double>(), own["derived"]["dps"].get<double>());
    EXPECT_DOUBLE_EQ(numbers["ehp"]["values"][0].get<double>(), own["derived"]["ehp"]["total"].get<double>());
    EXPECT_LT(numbers["dps"]["differences"][1].get<double>(), 0); // a heat sink fewer
    EXPECT_EQ(numbers["dps"]["best"], 0);
    EXPECT_EQ(numbers["alignTime"]["best"], 2); // the cruiser, lower is better
    // Between the two Apocalypses only the swapped module differs.
    r = test::Cli({"diff", original, other.string(), "--all-skills", "5", "--program-folder", pf});
    const json two = json::parse(r.out);
    ASSERT_EQ(two["items"].size(), 2u) << two["items"].dump();
    EXPECT_EQ(two["items"][0]["where"], "low");
    std::map<std::string, json> items;
    for (const json& i : two["items"])
        items[i["item"].get<std::string>()] = i["counts"];
    EXPECT_EQ(items["Heat Sink II"], json::parse("[3, 2]"));
    EXPECT_EQ(items["Tracking Enhancer II"], json::parse("[0, 1]"));
    // The same fit twice: nothing differs.
    r = test::Cli({"diff", original, original, "--program-folder", pf});
    EXPECT_TRUE(json::parse(r.out)["items"].empty());
    EXPECT_EQ(test::Cli({"diff", original, "--program-folder", pf}).status, 2);
    EXPECT_EQ(test::Cli({"diff", original, (folder.Path() / "none.txt").string(), "--program-folder", pf}).status, 1);
}

} // namespace
} // namespace kh

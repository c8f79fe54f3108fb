/*
 * Runs the commands that can work without a program folder: printing a data file's XML records as
 * JSON lines, packing and unpacking zlib streams, printing the version, and analysing a capacitor
 * given by its numbers. The handlers check their arguments first and throw TUsageError on a wrong
 * command line, before a file is touched. The capacitor command hands over to CapacitorOfSetup
 * when it is given a set-up file instead of numbers.
 */
#include "cli/commands.h"

#include "common/file_io.h"
#include "common/json.h"
#include "common/version.h"
#include "data/xml_records.h"
#include "data/zlib_pak.h"
#include "rules/cap_analysis.h"

#include <filesystem>
#include <ostream>

namespace kh {

int CmdRecords(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 1)
        throw TUsageError{"records takes one file"};
    const std::filesystem::path file = o.positional[0];
    std::string text = ReadDataFileText(file);
    TXmlScan scan = CollectRecords(text);
    // The whole file is scanned before the first record is printed, so a file with broken XML
    // gives an error and no partial output.
    if (!scan.ok) {
        err << file.string() << ": unreadable XML: " << scan.error << "\n";
        return 1;
    }
    // One line a record, written into one reused buffer: a data file has hundreds of thousands.
    std::string buf;
    for (const TElementNode& n : scan.nodes) {
        buf.clear();
        // No quotes are put around the strings here, so JsonString has to supply them along with
        // the escapes.
        buf += "{\"key\": ";
        buf += JsonString(n.Key());
        buf += ", \"path\": ";
        buf += JsonString(n.path);
        buf += ", \"name\": ";
        buf += JsonString(n.name);
        buf += ", \"text\": ";
        buf += JsonString(n.text);
        buf += ", \"attributes\": [";
        for (size_t i = 0; i < n.attributes.size(); ++i) {
            if (i)
                buf += ", ";
            buf += JsonString(n.attributes[i]);
        }
        buf += "]}\n";
        out << buf;
    }
    return 0;
}

int CmdPack(const TOptions& o, std::ostream&, std::ostream& err)
{
    if (o.positional.size() != 2)
        throw TUsageError{"pack takes an input and an output file"};
    std::string why;
    auto data = ReadFileBytes(o.positional[0], why, TZLib::kMaxUnpacked);
    if (!data)
        throw EFileError(o.positional[0] + ": " + why);
    if (!WriteFileAtomic(o.positional[1], TZLib::Pack(*data), &why)) {
        err << why << "\n";
        return 1;
    }
    return 0;
}

int CmdUnpack(const TOptions& o, std::ostream& out, std::ostream&)
{
    if (o.positional.size() != 1)
        throw TUsageError{"unpack takes one file"};
    std::string data = TZLib::Unpack(o.positional[0]);
    // Written by its length and with no line break added, so zero bytes inside the data do not end
    // it and nothing foreign follows it.
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return 0;
}

int CmdVersion(const TOptions& o, std::ostream& out, std::ostream&)
{
    if (!o.positional.empty())
        throw TUsageError{"version takes no arguments"};
    out << GetVersionString("ProductName") << " " << GetVersionString("FileVersion") << "\n";
    return 0;
}

int CmdCapacitor(const TOptions& o, std::ostream& out, std::ostream& err)
{
    // One of these options is enough to choose the numbers form, --plot and --curve included:
    // "capacitor a.xml --plot" is refused below, as a file and numbers do not mix.
    const bool byNumbers =
        !IsUnset(o.capacity) || !IsUnset(o.recharge) || !IsUnset(o.drain) || o.plot || !o.curve.empty();
    const bool bySetup = !o.programFolder.empty() || o.allSkills >= 0 || !o.character.empty() || !o.roster.empty();
    if (o.positional.size() == 1 && !byNumbers)
        return CapacitorOfSetup(o, out, err);
    // The numbers form needs its three numbers together, and options that belong to a set-up are
    // refused rather than ignored in silence.
    if (bySetup || !o.positional.empty() || IsUnset(o.capacity) || IsUnset(o.recharge) || IsUnset(o.drain))
        throw TUsageError{"capacitor needs --capacity, --recharge and --drain, or one set-up file"};
    // A billion milliseconds is about 11.6 days.
    if (o.recharge > 1e9)
        throw TUsageError{"--recharge: at most 1,000,000,000 ms"};
    TFittedShip ship(0.0);
    ship.capacitorCapacity = o.capacity;
    ship.rechargeRate = o.recharge;
    ship.gameCurve = o.curve == "game";
    TJsonWriter w;
    w.BeginObject();
    // StableLevel is asked for a drain above zero alone; otherwise the key holds null. The verdict
    // and explanation are written in both cases.
    auto stable = o.drain > 0 ? StableLevel(ship, o.drain) : std::nullopt;
    w.Key("stableLevel");
    if (stable)
        w.Number(*stable);
    else
        w.Null();
    w.Key("verdict").String(CapacitorVerdict(ship, o.drain));
    w.Key("explanation").String(CapacitorExplanation(ship, o.drain));
    if (o.plot) {
        TCapPlot p = PlotCapacitor(ship, o.drain);
        // Writes a curve as an array of pairs: the points (0, 1) and (5, 2) become [[0, 1], [5,
        // 2]].
        auto series = [&](const char* key, const std::vector<std::pair<double, double>>& points) {
            w.Key(key).BeginArray();
            for (const auto& [x, y] : points) {
                w.BeginArray();
                w.Number(x);
                w.Number(y);
                w.EndArray();
            }
            w.EndArray();
        };
        w.Key("plot").BeginObject();
        series("level", p.a);
        series("rechargeRate", p.b);
        series("drain", p.c);
        w.Key("leftMax").Number(p.leftMax);
        w.Key("rightMin").Number(p.rightMin);
        w.Key("rightMax").Number(p.rightMax);
        w.Key("bottomMax").Number(p.bottomMax);
        w.EndObject();
    }
    w.EndObject();
    out << w.Text() << "\n";
    return 0;
}

} // namespace kh

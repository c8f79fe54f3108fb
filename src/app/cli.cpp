#include "app/cli.h"

#include "app/cli_data.h"

#include "common/file_io.h"
#include "common/json.h"
#include "common/version.h"
#include "data/xml_records.h"
#include "data/zlib_pak.h"

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

namespace kh {

namespace {

constexpr const char* kUsage =
    "usage: keelhaven-cli COMMAND ...\n"
    "commands:\n"
    "  records FILE       print the records the data readers see, one JSON object per line\n"
    "                     (a name containing \".pak\" is unpacked first)\n"
    "  pack IN OUT        compress a file into one zlib stream (a .pak file)\n"
    "  unpack IN          write the unpacked bytes of a .pak file to standard output\n"
    "  version            print the program's version\n"
    "data commands (they run the load steps on --program-folder DIR, default the program's folder):\n"
    "  data               counts, data versions, excluded ships and unrecognised names\n"
    "  ship NAME|TYPEID   every field of a ship type with its required skills and effects\n"
    "  module NAME|TYPEID every field of a module type\n"
    "  skill NAME         every field of a skill type with its prerequisites and bonuses\n"
    "  template NAME      the modules a search template matches, in list order\n"
    "  fit SETUP.xml [--all-skills N] [--text]\n"
    "                     the fitted ship's values, slots and effect log for a set-up file, with no\n"
    "                     character or one that has every skill at level N (or --character NAME)\n"
    "  character NAME     a pilot of the roster: attributes, skills, training (--roster DIR for another\n"
    "                     roster); character --sheet FILE [--training FILE] --name NAME applies files\n"
    "  queue SETUP.xml --character NAME\n"
    "                     the skills the pilot still needs for a set-up, with training times\n"
    "  simulate SETUP.xml [--character NAME | --all-skills N] --seconds S [--log FILE.tab]\n"
    "                     runs the capacitor simulation on a simulated clock\n"
    "  capacitor --capacity C --recharge MS --drain D [--plot]\n"
    "                     the stable level, verdict and explanation (and the graph's series)\n"
    "  export html|testsheet SETUP.xml [--character NAME | --all-skills N] --out FILE\n"
    "                     writes the ship's HTML page or the test sheet for a set-up\n"
    "  fx verbose|short|shiptype --out FILE\n"
    "                     writes an effect list: the skill effects with their modules, or the ship types'\n"
    "  eft-import FILE [--out SETUP.xml]\n"
    "                     reads a fit in the community's text format ([Ship, name] and a module a line),\n"
    "                     prints what it makes of it and what it left out, and can save it as a set-up\n"
    "  eft-export SETUP.xml [--name FIT_NAME]\n"
    "                     prints a set-up as fit text\n";

using UsageError = TUsageError;

int CmdRecords(const std::vector<std::string>& a, std::ostream& out, std::ostream& err)
{
    if (a.size() != 1)
        throw UsageError{"records takes one file"};
    const std::filesystem::path file = a[0];
    std::string text = ReadDataFileText(file);
    TXmlScan scan = CollectRecords(text);
    if (!scan.ok) {
        err << file.string() << ": unreadable XML: " << scan.error << "\n";
        return 1;
    }
    std::string buf;
    for (const TElementNode& n : scan.nodes) {
        buf.clear();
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

int CmdPack(const std::vector<std::string>& a, std::ostream&, std::ostream& err)
{
    if (a.size() != 2)
        throw UsageError{"pack takes an input and an output file"};
    auto data = ReadFileBytes(a[0]);
    if (!data)
        throw EFileError(a[0] + ": file not found or not readable");
    std::string why;
    if (!WriteFileAtomic(a[1], TZLib::Pack(*data), &why)) {
        err << why << "\n";
        return 1;
    }
    return 0;
}

int CmdUnpack(const std::vector<std::string>& a, std::ostream& out, std::ostream&)
{
    if (a.size() != 1)
        throw UsageError{"unpack takes one file"};
    std::string data = TZLib::Unpack(a[0]);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return 0;
}

int CmdVersion(const std::vector<std::string>& a, std::ostream& out, std::ostream&)
{
    if (!a.empty())
        throw UsageError{"version takes no arguments"};
    out << GetVersionString("ProductName") << " " << GetVersionString("FileVersion") << "\n";
    return 0;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;
    static const std::map<std::string, Command> kCommands = {
        {"records", CmdRecords},
        {"pack", CmdPack},
        {"unpack", CmdUnpack},
        {"version", CmdVersion},
        {"data", CmdData},
        {"ship", CmdShip},
        {"module", CmdModule},
        {"skill", CmdSkill},
        {"template", CmdTemplate},
        {"fit", CmdFit},
        {"character", CmdCharacter},
        {"queue", CmdQueue},
        {"simulate", CmdSimulate},
        {"capacitor", CmdCapacitor},
        {"export", CmdExport},
        {"fx", CmdFx},
        {"eft-import", CmdEftImport},
        {"eft-export", CmdEftExport},
    };
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? 2 : 0;
    }
    auto it = kCommands.find(args[0]);
    if (it == kCommands.end()) {
        err << "keelhaven-cli: unknown command \"" << args[0] << "\"\n" << kUsage;
        return 2;
    }
    try {
        return it->second(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    } catch (const UsageError& e) {
        err << "keelhaven-cli: " << e.text << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
}

} // namespace kh

#include "cli/cli.h"

#include "cli/cli_data.h"

#include "common/file_io.h"
#include "common/json.h"
#include "common/text.h"
#include "common/version.h"
#include "data/xml_records.h"
#include "data/zlib_pak.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <sstream>

namespace kh {

namespace {

// One command: its name, how it is called, what it does, and its handler.
struct TCommand
{
    const char* name;
    const char* synopsis;
    const char* description;
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

int CmdRecords(const std::vector<std::string>& a, std::ostream& out, std::ostream& err);
int CmdPack(const std::vector<std::string>& a, std::ostream&, std::ostream& err);
int CmdUnpack(const std::vector<std::string>& a, std::ostream& out, std::ostream&);
int CmdVersion(const std::vector<std::string>& a, std::ostream& out, std::ostream&);

// The commands before the first data command work on files alone; the data commands run the load
// steps on --program-folder DIR (default the program's folder).
constexpr size_t kFirstDataCommand = 4;
constexpr TCommand kCommands[] = {
    {"records", "records FILE",
     "print the records the data readers see, one JSON object per line (a name containing \".pak\" is "
     "unpacked first)",
     CmdRecords},
    {"pack", "pack IN OUT", "compress a file into one zlib stream (a .pak file)", CmdPack},
    {"unpack", "unpack IN", "write the unpacked bytes of a .pak file to standard output", CmdUnpack},
    {"version", "version", "print the program's name and version", CmdVersion},
    {"data", "data [--program-folder DIR]", "counts, data versions, excluded ships and unrecognised names", CmdData},
    {"ship", "ship NAME|TYPEID [--program-folder DIR]",
     "every field of a ship type with its required skills and effects", CmdShip},
    {"module", "module NAME|TYPEID [--program-folder DIR]", "every field of a module type", CmdModule},
    {"skill", "skill NAME [--program-folder DIR]", "every field of a skill type with its prerequisites and bonuses",
     CmdSkill},
    {"template", "template NAME [--program-folder DIR]", "the modules a search template matches, in list order",
     CmdTemplate},
    {"fit",
     "fit FIT... [--all-skills N | --character NAME [--roster DIR]] [--text | --explain] [--jobs N] "
     "[--program-folder DIR]",
     "the fitted ship's values, slots, effect log and the numbers players compare, with no character, one that "
     "has every skill at level N or a pilot of the roster (--explain: each changed number with the modifiers "
     "behind it); a FIT is a set-up file or fit text, - reads standard "
     "input (one fit or several fit texts); several fits, - or --jobs N: one JSON object a line, computed on N "
     "threads",
     CmdFit},
    {"character",
     "character NAME [--roster DIR] | character --sheet FILE [--training FILE] --name NAME [--program-folder DIR]",
     "a pilot of the roster (or of files given): attributes, skills, training", CmdCharacter},
    {"queue", "queue SETUP.xml --character NAME [--roster DIR] [--program-folder DIR]",
     "the skills the pilot still needs for a set-up, with training times", CmdQueue},
    {"simulate",
     "simulate SETUP.xml [--all-skills N | --character NAME [--roster DIR]] --seconds S [--log FILE.tab] "
     "[--program-folder DIR]",
     "runs the capacitor simulation on a simulated clock", CmdSimulate},
    {"capacitor", "capacitor --capacity C --recharge MS --drain D [--plot]",
     "the stable level, verdict and explanation (and the graph's series)", CmdCapacitor},
    {"export",
     "export html|testsheet SETUP.xml [--all-skills N | --character NAME [--roster DIR]] --out FILE "
     "[--program-folder DIR]",
     "writes the ship's HTML page or the test sheet for a set-up", CmdExport},
    {"fx", "fx verbose|short|shiptype --out FILE [--program-folder DIR]",
     "writes an effect list: the skill effects with their modules, or the ship types'", CmdFx},
    {"eft-import", "eft-import FILE [--out SETUP.xml] [--program-folder DIR]",
     "reads a fit in the community's text format ([Ship, name] and a module a line), prints what it makes "
     "of it and what it left out, and can save it as a set-up",
     CmdEftImport},
    {"eft-export", "eft-export SETUP.xml [--name FIT_NAME] [--program-folder DIR]", "prints a set-up as fit text",
     CmdEftExport},
};

std::string Usage()
{
    std::string text = "usage: keelhaven-cli COMMAND ...\ncommands:\n";
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        if (i == kFirstDataCommand)
            text += "data commands (they run the load steps on --program-folder DIR, default the program's folder):\n";
        text += "  " + std::string(kCommands[i].synopsis) + "\n      " + kCommands[i].description + "\n";
    }
    text += "exit status: 0 done, 1 an error (one line on standard error), 2 a usage error\n";
    return text;
}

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
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        (args.empty() ? err : out) << Usage();
        return args.empty() ? 2 : 0;
    }
    const TCommand* command =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const TCommand& c) { return args[0] == c.name; });
    if (command == std::end(kCommands)) {
        err << "keelhaven-cli: unknown command \"" << EscapeForTerminal(args[0]) << "\"\n" << Usage();
        return 2;
    }
    // Error lines name files and echo what was read from them: nothing of that reaches the
    // terminal raw.
    std::ostringstream messages;
    int status = 1;
    try {
        status = command->run(std::vector<std::string>(args.begin() + 1, args.end()), out, messages);
    } catch (const UsageError& e) {
        messages << "keelhaven-cli: " << e.text << "\nusage: keelhaven-cli " << command->synopsis << "\n";
        status = 2;
    } catch (const std::exception& e) {
        messages << e.what() << "\n";
        status = 1;
    }
    err << EscapeForTerminal(messages.str(), true);
    return status;
}

} // namespace kh

#include "cli/cli.h"

#include "common/text.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace kh {

namespace {

constexpr std::string_view kProgramFolder = "--program-folder";

bool IsDataCommand(const TCliCommand& c)
{
    return std::find(c.options.begin(), c.options.end(), kProgramFolder) != c.options.end();
}

std::string Usage()
{
    std::string text = "usage: keelhaven-cli COMMAND ...\ncommands:\n";
    bool dataHeading = false;
    for (const TCliCommand& c : CliCommands()) {
        if (IsDataCommand(c) && !dataHeading) {
            text += "data commands (they run the load steps on --program-folder DIR, default the program's folder):\n";
            dataHeading = true;
        }
        text += "  " + std::string(c.synopsis) + "\n      " + std::string(c.description) + "\n";
    }
    text += "exit status:\n"
            "  0  done: everything asked was read and written\n"
            "  1  an input could not be read or used (a file missing, unreadable, too large or of no kind the\n"
            "     program reads; a data file missing or damaged; a fit of a batch that could not be read; the\n"
            "     output not written): each says why on standard error, or on its line of a batch\n"
            "  2  a command line the command does not take (its usage follows)\n";
    return text;
}

} // namespace

const std::vector<TCliCommand>& CliCommands()
{
    // The commands before the first data command work on files alone; the data commands run the
    // load steps on --program-folder DIR (default the program's folder).
    static const std::vector<TCliCommand> commands = {
        {"records",
         "records FILE",
         "print the records the data readers see, one JSON object per line (a name containing \".pak\" is "
         "unpacked first)",
         {},
         CmdRecords},
        {"pack", "pack IN OUT", "compress a file into one zlib stream (a .pak file)", {}, CmdPack},
        {"unpack", "unpack IN", "write the unpacked bytes of a .pak file to standard output", {}, CmdUnpack},
        {"version", "version", "print the program's name and version", {}, CmdVersion},
        {"data",
         "data [update SOURCE [--name NAME] | use NAME|bundled] [--program-folder DIR]",
         "counts, data versions, excluded ships and unrecognised names, and which game data is in use (the "
         "bundled, or an update); update: the data converters (python3 with PyYAML) on a static data export the "
         "player downloaded (the game's archive, zipped or unpacked, or its folder), into the user's folder, "
         "checked (the files load, the rules table loads, the starter set-ups compute) and used from the next "
         "start, the data before kept; use: another update kept, or the bundled data, from the next start",
         {kProgramFolder, "--name"},
         CmdData},
        {"ship",
         "ship NAME|TYPEID [--program-folder DIR]",
         "every field of a ship type with its resistances, required skills and effects",
         {kProgramFolder},
         CmdShip},
        {"module",
         "module NAME|TYPEID [--program-folder DIR]",
         "every field of a module type",
         {kProgramFolder},
         CmdModule},
        {"skill",
         "skill NAME [--program-folder DIR]",
         "every field of a skill type with its prerequisites and bonuses",
         {kProgramFolder},
         CmdSkill},
        {"template",
         "template NAME [--program-folder DIR]",
         "the modules a search template matches, in list order",
         {kProgramFolder},
         CmdTemplate},
        {"fit",
         "fit FIT... [--all-skills N | --character NAME [--roster DIR]] [--text | --explain] [--jobs N] [--brief] "
         "[--program-folder DIR]",
         "the fitted ship's values, slots, effect log and the numbers players compare, with no character, one that "
         "has every skill at level N or a pilot of the roster (--explain: each changed number with the modifiers "
         "behind it); a FIT is a set-up file, fit text, a ship DNA, the game's fitting file or the web interface's "
         "fit JSON (a file of several fits gives a line each), - reads standard input (one fit or several fit "
         "texts or DNA lines); several fits, - or --jobs N: one JSON object a line, computed on N "
         "threads and written as each is ready, in order; --brief: a line of the numbers players compare, the "
         "fitting use and the problems",
         {kProgramFolder, "--all-skills", "--character", "--roster", "--text", "--explain", "--jobs", "--brief"},
         CmdFit},
        {"character",
         "character NAME [--roster DIR] | character --sheet FILE [--training FILE] --name NAME | character import "
         "FILE --name NAME | character list | character show NAME | character export NAME [--out FILE] "
         "[--program-folder DIR]",
         "a character of your own or a pilot of the roster (or of files given): attributes, skills, training; "
         "import: the skills of a skill list (\"Gunnery 5\" or \"Gunnery V\" a line), of the game's JSON of a "
         "character's skills or of a character sheet into a character of your own (made when there is none of the "
         "name); list: your characters and the roster's; export: the skills as a skill list",
         {kProgramFolder, "--roster", "--sheet", "--training", "--name", "--out"},
         CmdCharacter},
        {"queue",
         "queue SETUP.xml [SETUP.xml...] --character NAME [--plan] [--roster DIR] [--program-folder DIR]",
         "the skills the pilot still needs for set-ups (several: what they need together), with training times; "
         "--plan prints them as the game's skill plan text, a line a level to train",
         {kProgramFolder, "--character", "--roster", "--plan"},
         CmdQueue},
        {"simulate",
         "simulate SETUP.xml [--all-skills N | --character NAME [--roster DIR]] --seconds S [--log FILE.tab] "
         "[--program-folder DIR]",
         "runs the capacitor simulation on a simulated clock",
         {kProgramFolder, "--all-skills", "--character", "--roster", "--seconds", "--log"},
         CmdSimulate},
        {"capacitor",
         "capacitor --capacity C --recharge MS --drain D [--curve game|classic] [--plot] | capacitor SETUP.xml "
         "[--all-skills N | --character NAME [--roster DIR]] [--program-folder DIR]",
         "the stable level, verdict and explanation of a capacitor by its numbers (and the graph's series), "
         "or the capacitor of a set-up as the fit computes it",
         {"--capacity", "--recharge", "--drain", "--curve", "--plot", kProgramFolder, "--all-skills", "--character",
          "--roster"},
         CmdCapacitor},
        {"export",
         "export html|testsheet SETUP.xml [--all-skills N | --character NAME [--roster DIR]] --out FILE "
         "[--program-folder DIR]",
         "writes the ship's HTML page or the test sheet for a set-up",
         {kProgramFolder, "--all-skills", "--character", "--roster", "--out"},
         CmdExport},
        {"fx",
         "fx verbose|short|shiptype --out FILE [--program-folder DIR]",
         "writes an effect list: the skill effects with their modules, or the ship types'",
         {kProgramFolder, "--out"},
         CmdFx},
        {"eft-import",
         "eft-import FILE [--out SETUP.xml] [--program-folder DIR]",
         "reads a fit in the community's text format ([Ship, name] and a module a line), prints what it makes "
         "of it and what it left out, and can save it as a set-up",
         {kProgramFolder, "--out"},
         CmdEftImport},
        {"eft-export",
         "eft-export SETUP.xml [--name FIT_NAME] [--program-folder DIR]",
         "prints a set-up as fit text",
         {kProgramFolder, "--name"},
         CmdEftExport},
        {"diff",
         "diff FIT FIT... [--all-skills N | --character NAME [--roster DIR]] [--program-folder DIR]",
         "fits side by side (set-up files or fit text, of one ship or several): every number players compare with "
         "each fit's value, its difference from the first fit's and the best, and the items the fits do not hold "
         "alike (modules by rack, charges, drones, implants, boosters, subsystems) with how many each holds",
         {kProgramFolder, "--all-skills", "--character", "--roster"},
         CmdDiff},
        {"convert",
         "convert IN --to text|xml|dna|json [--out FILE] [--program-folder DIR]",
         "fits from one form into another: fit text, the game's fitting file (many fits; XML), a ship DNA or the "
         "game's web interface's fit JSON (one, or an array), the input's form told from what it holds (a set-up "
         "file too; - reads standard input; a folder: every file of fits in it, as a library folder into one "
         "file for the game); several fits are written into one file (text and DNA: one after "
         "another); what a fit left out is said on standard error",
         {kProgramFolder, "--to", "--out"},
         CmdConvert},
        {"graph",
         "graph dps-distance SETUP.xml --target NAME|SIG,SPEED,RADIUS[,EM,TH,KI,EX] [--from M --to M --step M] "
         "[--angle DEG] [--charges all|t1-faction|t1] | graph dps-speed SETUP.xml --target ... --distance M [--from "
         "M/S --to M/S --step M/S] "
         "[--own-ewar] [--csv] [--all-skills N | --character NAME [--roster DIR]] [--program-folder DIR]",
         "the damage the fit applies to a target (a built-in one or one of the player's own, kept in "
         "target_profiles.txt of the user's folder, by name; or its signature radius, speed, "
         "radius and resists as fractions; an infinite signature as inf) over distance or over the target's "
         "speed: turrets, missiles, other weapons, drones and the total at each point, the target moving at "
         "the angle given (90 degrees by default) and the attacker still; with --own-ewar the fit's running "
         "webifiers slow the target and its target painters enlarge its signature; over distance, also the "
         "charge that lands the most for each group of alike weapons (of every charge they load, or of the "
         "Tech I and faction ones, or of the Tech I ones alone) and the total with those charges",
         {kProgramFolder, "--all-skills", "--character", "--roster", "--target", "--from", "--to", "--step", "--angle",
          "--distance", "--csv", "--own-ewar", "--charges"},
         CmdGraph},
    };
    return commands;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        (args.empty() ? err : out) << Usage();
        return args.empty() ? 2 : 0;
    }
    const std::vector<TCliCommand>& commands = CliCommands();
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const TCliCommand& c) { return args[0] == c.name; });
    if (command == commands.end()) {
        err << "keelhaven-cli: unknown command \"" << EscapeForTerminal(args[0]) << "\"\n" << Usage();
        return 2;
    }
    // Each command's own usage, asked for after its name.
    if (std::any_of(args.begin() + 1, args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        out << "usage: keelhaven-cli " << command->synopsis << "\n  " << command->description << "\n";
        return 0;
    }
    // Error lines name files and echo what was read from them: nothing of that reaches the
    // terminal raw.
    std::ostringstream messages;
    int status = 1;
    try {
        const TOptions options = ParseOptions(std::vector<std::string>(args.begin() + 1, args.end()), command->options);
        status = command->run(options, out, messages);
    } catch (const TUsageError& e) {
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

/*
 * Checks one command's arguments against a table of known options and turns them into a TOptions.
 * ParseOptions walks the arguments once: a rule from the table decides whether an option is a flag
 * to set or takes the next argument, which Store converts and checks. Whatever does not start with
 * two dashes is kept as a positional argument, in order. Each refusal is a thrown TUsageError, so
 * a TOptions that is returned has passed all the checks here.
 */
#include "cli/options.h"

#include "common/numbers.h"

#include <algorithm>

namespace kh {

namespace {

// Every option of the command line and whether it takes a value.
struct TOptionRule
{
    // Holds the leading dashes too and is compared with the whole argument, so "--jobs=4" matches
    // no rule and the value has to be an argument of its own.
    std::string_view spelling;
    bool takesValue;
};
constexpr TOptionRule kOptionRules[] = {
    {"--program-folder", true},
    {"--all-skills", true},
    {"--character", true},
    {"--roster", true},
    {"--text", false},
    {"--explain", false},
    {"--jobs", true},
    {"--sheet", true},
    {"--training", true},
    {"--name", true},
    {"--seconds", true},
    {"--log", true},
    {"--out", true},
    {"--capacity", true},
    {"--recharge", true},
    {"--drain", true},
    {"--plot", false},
    {"--curve", true},
    {"--target", true},
    {"--from", true},
    {"--to", true},
    {"--step", true},
    {"--angle", true},
    {"--distance", true},
    {"--csv", false},
    {"--own-ewar", false},
    {"--charges", true},
    {"--plan", false},
    {"--brief", false},
};

// The result points into the constant table, so it stays valid for the whole run; null means the
// spelling is unknown.
const TOptionRule* FindRule(std::string_view option)
{
    const auto it = std::find_if(std::begin(kOptionRules), std::end(kOptionRules),
                                 [&](const TOptionRule& s) { return s.spelling == option; });
    return it == std::end(kOptionRules) ? nullptr : it;
}

// An unset result from the parser is taken as text that is no number. No range is checked here, so
// a negative number passes.
double NumberOption(const std::string& option, const std::string& value)
{
    const double number = StrToFloatTolerant(value);
    if (IsUnset(number))
        throw TUsageError{option + " needs a number"};
    return number;
}

// Stores the value of an option that takes one.
void Store(TOptions& o, const std::string& option, const std::string& v)
{
    // Each option marked as taking a value in the table needs a branch here: one without a branch
    // would be accepted and its value dropped with no error.
    if (option == "--program-folder") {
        o.programFolder = v;
    } else if (option == "--all-skills") {
        // The fallback of -1 lies outside 0 to 5, so text that is no number ends in the same error
        // as a level out of range.
        o.allSkills = StrToIntDef(v, -1);
        if (o.allSkills < 0 || o.allSkills > 5)
            throw TUsageError{"--all-skills needs a level from 0 to 5"};
    } else if (option == "--seconds") {
        o.seconds = NumberOption(option, v);
    } else if (option == "--capacity") {
        o.capacity = NumberOption(option, v);
    } else if (option == "--recharge") {
        o.recharge = NumberOption(option, v);
    } else if (option == "--drain") {
        o.drain = NumberOption(option, v);
    } else if (option == "--charges") {
        if (v != "all" && v != "t1-faction" && v != "t1")
            throw TUsageError{"--charges needs all, t1-faction or t1"};
        o.charges = v;
    } else if (option == "--curve") {
        if (v != "game" && v != "classic")
            throw TUsageError{"--curve needs game or classic"};
        o.curve = v;
    } else if (option == "--jobs") {
        // Here the fallback is 0, just below the lowest count allowed, so "x" and "0" are refused
        // alike while 1 and 256 pass.
        o.jobs = StrToIntDef(v, 0);
        if (o.jobs < 1 || o.jobs > kMostJobs)
            throw TUsageError{"--jobs needs a number of threads from 1 to " + std::to_string(kMostJobs)};
    } else if (option == "--target") {
        o.target = v;
    } else if (option == "--to") {
        o.to = v; // `convert`'s form, or `graph`'s sweep end: the command reads it
    } else if (option == "--from" || option == "--step" || option == "--angle" || option == "--distance") {
        // The four fields are all doubles, so the chained conditional below names the field itself
        // and the assignment writes straight into it.
        const double n = NumberOption(option, v);
        (option == "--from" ? o.from : option == "--step" ? o.step : option == "--angle" ? o.angle : o.distance) = n;
    } else if (option == "--log") {
        o.logFile = v;
    } else if (option == "--out") {
        o.outFile = v;
    } else if (option == "--character") {
        o.character = v;
    } else if (option == "--roster") {
        o.roster = v;
    } else if (option == "--sheet") {
        o.sheet = v;
    } else if (option == "--training") {
        o.training = v;
    } else if (option == "--name") {
        o.name = v;
    }
}

} // namespace

bool IsSwitch(std::string_view option)
{
    // Both conditions matter: without the null check an unknown option would be dereferenced.
    const TOptionRule* rule = FindRule(option);
    return rule && !rule->takesValue;
}

bool IsKnownOption(std::string_view option)
{
    return FindRule(option) != nullptr;
}

TOptions ParseOptions(const std::vector<std::string>& args, const std::vector<std::string_view>& allowed)
{
    TOptions o;
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Only two dashes at the very start make an option, so a lone "-5" is positional here, and
        // after an option that takes a value it is accepted as that value.
        if (option.rfind("--", 0) != 0) {
            o.positional.push_back(option);
            continue;
        }
        // An option unknown everywhere and one that only other commands take get the same message.
        const TOptionRule* rule = FindRule(option);
        if (!rule || std::find(allowed.begin(), allowed.end(), option) == allowed.end())
            throw TUsageError{"this command does not take " + option};
        // Without this check a repeated option would silently overwrite the earlier value.
        if (std::find(seen.begin(), seen.end(), option) != seen.end())
            throw TUsageError{option + " is given twice"};
        seen.push_back(option);
        // The last arm of the chain below catches every switch not named before it, which today is
        // just --explain. A new switch in the table needs its own arm or it would turn on explain.
        if (!rule->takesValue) {
            (option == "--text"       ? o.text
             : option == "--plot"     ? o.plot
             : option == "--csv"      ? o.csv
             : option == "--own-ewar" ? o.ownEwar
             : option == "--plan"     ? o.plan
             : option == "--brief"    ? o.brief
                                      : o.explain) = true;
            continue;
        }
        // Another option is no value.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            throw TUsageError{option + " needs a value"};
        // The increment consumes the value, so the loop does not meet it again as a positional
        // argument.
        Store(o, option, args[++i]);
    }
    // Exclusions are checked after the loop so that the order of the options does not matter. The
    // default level is -1 and Store lets only 0 to 5 through, so a level of 0 or more means the
    // option was given.
    if (o.allSkills >= 0 && !o.character.empty())
        throw TUsageError{"--all-skills and --character exclude each other"};
    if (o.text && o.explain)
        throw TUsageError{"--text and --explain exclude each other"};
    return o;
}

} // namespace kh

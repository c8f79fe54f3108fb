#pragma once

#include "common/unset.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// A wrong command line; RunCli prints it with the command's usage line.
struct TUsageError
{
    std::string text;
};

// What a command line gave, after the command's name.
struct TOptions
{
    std::filesystem::path programFolder;
    std::vector<std::string> positional;
    int allSkills = -1;
    bool text = false;
    std::string character;
    std::filesystem::path roster;
    std::filesystem::path sheet;
    std::filesystem::path training;
    std::string name;
    double seconds = -1;
    std::filesystem::path logFile;
    std::filesystem::path outFile;
    double capacity = kUnset, recharge = kUnset, drain = kUnset;
    bool plot = false;
    std::string curve; // the capacitor's recharge curve: "game" or "classic" (empty: classic)
    bool explain = false;
    int jobs = 0; // threads of a batch; 0: not asked
    // `graph`: the target (a built-in profile's key or name, or SIG,SPEED,RADIUS[,EM,TH,KI,EX]), the
    // sweep (from, to, step), the target's angle, the distance of a speed sweep, CSV output.
    std::string target;
    double from = kUnset, step = kUnset, angle = kUnset, distance = kUnset;
    std::string to; // `convert`: the form to write; `graph`: the sweep's end, a number
    bool csv = false;
    bool ownEwar = false; // the fit's own webs and painters on the target
    bool plan = false;    // `queue`: the game's skill plan text
    bool brief = false;   // `fit`: a lean line a fit
    std::string charges;  // the charges a best one is picked of: "all" (empty too), "t1-faction", "t1"
};

// The most threads a batch runs on.
constexpr int kMostJobs = 256;

// The options a command takes, each spelled as on the command line.
using TOptionSet = std::initializer_list<std::string_view>;

// Whether an option stands alone (a switch) rather than taking the next argument as its value;
// false for an option no command knows.
bool IsSwitch(std::string_view option);
// Whether any command knows the option.
bool IsKnownOption(std::string_view option);

// Reads the command line of one command: an option the command does not take, an option given
// twice, an option without its value, a value out of range or two options that exclude each other
// is a usage error (thrown).
TOptions ParseOptions(const std::vector<std::string>& args, const std::vector<std::string_view>& allowed);

} // namespace kh

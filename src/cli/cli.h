#pragma once

#include "cli/commands.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// keelhaven-cli: the headless companion program. `args` excludes the program name. Returns the
// exit status: 0 on success, 1 on an error (one line on `err`), 2 on a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One command: its name, how it is called (the usage line), what it does, the options it takes
// and its handler. The usage text and the parsing of each command line come from this table.
struct TCliCommand
{
    std::string_view name;
    std::string_view synopsis;
    std::string_view description;
    std::vector<std::string_view> options;
    TCommandHandler run;
};
const std::vector<TCliCommand>& CliCommands();

} // namespace kh

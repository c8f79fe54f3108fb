#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kh {

// keelhaven-cli: the headless companion program. `args` excludes the program name. Returns the
// exit status: 0 on success, 1 on an error (one line on `err`), 2 on a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kh

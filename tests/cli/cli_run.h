#pragma once

// Runs keelhaven-cli's commands in-process (Cli) or as the real executable (Exec).

#include "cli/cli.h"
#include "support/temp_dir.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kh::test {

struct CliRun
{
    int status;
    std::string out;
    std::string err;
};

inline CliRun Cli(std::vector<std::string> args)
{
    std::ostringstream out, err;
    int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// Runs the real executable, for what only a process shows (exit status, bytes on stdout).
inline CliRun Exec(const std::string& args, const TempDir& dir)
{
    std::string cmd = std::string(KH_BIN_DIR) + "/keelhaven-cli " + args + " 2>" + (dir / "stderr").string();
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out, ReadAll(dir / "stderr")};
}

} // namespace kh::test

#pragma once

// Running another program (the data converters): its arguments handed over as they are, never
// through a shell, its output kept.

#include <string>
#include <vector>

namespace kh {

struct TProcessResult
{
    bool started = false; // false: the program could not be run (not found, no permission)
    int status = -1;      // its exit status (-1: ended by a signal)
    std::string output;   // what it wrote on standard output and standard error, the last 64 KiB
};

// Runs `args[0]` (looked up on PATH) with the other arguments and waits for it to end.
TProcessResult RunProgram(const std::vector<std::string>& args);

} // namespace kh

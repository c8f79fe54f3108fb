#pragma once

#include "common/clock.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// The run log: lines of the current run, newest first, each "YYYYMMDDHHNNSS text". The whole
// file is rewritten at every line.
class TRunLog
{
public:
    TRunLog(std::filesystem::path file, const Clock& clock) : file_(std::move(file)), clock_(clock) {}

    // Adds a line; false when the file cannot be written (the line is kept in memory).
    bool WriteLog(std::string_view text);
    const std::vector<std::string>& Lines() const { return logLines_; }

private:
    std::filesystem::path file_;
    const Clock& clock_;
    std::vector<std::string> logLines_;
};

} // namespace kh

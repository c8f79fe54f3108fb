#pragma once

#include "common/messages.h"
#include "session/game_data.h"

#include <string>
#include <vector>

namespace kh::test {

// Keeps what the load steps report: status texts, progress, log lines, and the messages for the
// user that reach the run's sink.
class Recorder final : public TLoadReporter
{
public:
    Recorder() : TLoadReporter(&sink) {}
    TMessageList sink;
    std::vector<std::string>& critical = sink.messages;
    std::vector<std::string> status, log;
    int progress = 0;
    void ShowStatus(std::string_view t) override { status.emplace_back(t); }
    void ShowProgress(std::string_view, int, int) override { ++progress; }
    void WriteLog(std::string_view t) override { log.emplace_back(t); }
};

} // namespace kh::test

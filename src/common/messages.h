#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kh {

// Where messages for the user go: the window shows them in a message box, keelhaven-cli prints
// them with its output, tests collect them. Every part of the program that has something to tell
// the user is handed the one sink of the run.
class TMessageSink
{
public:
    virtual ~TMessageSink() = default;
    virtual void Message(std::string_view text) = 0;
};

// Keeps the messages in order.
class TMessageList final : public TMessageSink
{
public:
    std::vector<std::string> messages;
    void Message(std::string_view text) override { messages.emplace_back(text); }
};

} // namespace kh

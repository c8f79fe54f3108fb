#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kh {

// What a message for the user is: a notice to take in, a warning that something did not go as it
// should though the program carries on (a damaged file read in part, a file not written), or an
// error: what the user asked for failed. The window shows notices and warnings in a bar that does
// not block and errors in a dialog; keelhaven-cli prints them all with its output.
enum class TMessageKind
{
    Information,
    Warning,
    Error
};

// Where messages for the user go. Every part of the program that has something to tell the user
// is handed the one sink of the run.
class TMessageSink
{
public:
    virtual ~TMessageSink() = default;
    virtual void Message(std::string_view text, TMessageKind kind) = 0;
};

// Keeps the messages in order, with their kinds.
class TMessageList final : public TMessageSink
{
public:
    std::vector<std::string> messages;
    std::vector<TMessageKind> kinds;
    void Message(std::string_view text, TMessageKind kind) override
    {
        messages.emplace_back(text);
        kinds.push_back(kind);
    }
};

} // namespace kh

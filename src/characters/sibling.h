#pragma once

#include "common/messages.h"
#include "common/registry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// The menu the sibling integration builds; the window implements it with its own widgets.
class TMenuBuilder
{
public:
    virtual ~TMenuBuilder() = default;
    // Creates the maker's top-level menu in front of the item named `before` (at the end when
    // empty).
    virtual void CreateMakerMenu(std::string_view caption, std::string_view before) = 0;
    virtual void AddItem(std::string_view caption, std::function<void()> onClick) = 0;
    virtual void AddSeparator() = 0;
};

// Opens documents, web addresses and programs with the system's default handler.
class TOpener
{
public:
    virtual ~TOpener() = default;
    virtual bool Open(std::string_view target) = 0;
};

inline constexpr std::string_view kUnknownQorApplication = "unknown Qor application: ";
inline constexpr std::string_view kCannotRegister = "%s could not register itself for its sibling applications: %s";
inline constexpr std::string_view kNoInstalledVersion = "Sorry, no installed version of ";
inline constexpr std::string_view kCouldNotBeFound = " could be found.";
inline constexpr std::string_view kForumSentence =
    "Please visit the Rosterkeep support forum on the Tarnwick web site for download instructions.";

// Finds the maker's sibling applications (Rosterkeep, Skychart, Keelhaven) through the registry
// and offers them in a "Tarnwick" menu.
class TQorintegrator
{
public:
    TQorintegrator(Registry& registry, TOpener* opener, TMessageSink* messages)
        : registry_(registry), opener_(opener), messages_(messages)
    {}

    std::string ownProduct;

    // Reads the overrides from config.dat's "Qor Integration" section; registers the running
    // program when `registerSelf` is set (only the window program does); builds the menu.
    void BuildMenu(TMenuBuilder* menu, std::string_view beforeItem, const std::string& configFile, bool registerSelf,
                   const std::string& executablePath);
    // Stores where the running program is, when its executable name is one of the three.
    void Register(const std::string& executablePath);
    std::string AppPath(std::string_view product);
    // The folder of Rosterkeep's program file (up to and including the last "\" or "/").
    std::string RosterkeepFolder();
    void Launch(std::string_view caption);
    void AddAction(std::string_view caption, std::function<void()> command);

private:
    Registry& registry_;
    TOpener* opener_;
    TMessageSink* messages_;
    TMenuBuilder* menu_ = nullptr;
    bool makerMenu_ = false;
    bool separatorAdded_ = false;
    std::string overrides_[3]; // Rosterkeep, Skychart, Keelhaven
};

} // namespace kh

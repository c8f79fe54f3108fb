#pragma once

#include "formats/setup_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

inline constexpr std::string_view kLibraryCaption = "Ship Set-Up and Information Library";
inline constexpr std::string_view kLinkIdle = "open the link for this item";
inline constexpr std::string_view kLinkMoreInformation = "click here for additional information";
inline constexpr std::string_view kLinkOpenUrl = "click here to open this URL";
inline constexpr std::string_view kContribute = "contribute to the library!";
inline constexpr std::string_view kUnknownShip = "<unknown>";
inline constexpr std::string_view kDamagedLibraryFile = "damaged library file: %s (%s)";

// The set-up library: every set-up, category and link of the .xml files in the library folder,
// arranged in one tree of categories.
struct TLibrary
{
    enum class TKind
    {
        Category,
        Setup,
        WebLink,
        ExternalLink,
    };
    struct TNode
    {
        std::string caption;
        TKind kind = TKind::Category;
        int index = -1; // into the list of its kind
        int parent = -1;
        std::vector<int> children;
    };

    std::filesystem::path folder;
    std::vector<std::unique_ptr<TCategory>> categories; // by id, the first definition read wins
    std::vector<std::unique_ptr<TShipSetup>> setups;    // those that name a ship, in file order
    std::vector<std::unique_ptr<TURL>> webLinks;
    std::vector<std::unique_ptr<TExternalLink>> externalLinks;
    std::vector<TNode> nodes;
    std::vector<int> topLevel;
    // Files that could not be read whole: they are left out, and named here for the user.
    std::vector<std::string> problems;
};

// Reads every .xml file of the folder (not its sub-folders), in name order, and builds the tree:
// categories under their parents (a parent must come first), set-ups and web links under their
// category, external links under category 40. Items without their category are left out.
TLibrary BuildLibrary(const std::filesystem::path& folder);

// What the library window shows for a node (-1: none).
struct TLibraryDetails
{
    std::string name;
    std::string shipLabel = "ship"; // "URL" for links
    std::string ship;
    std::string author;
    std::string description;
    bool showModules = true;
    std::vector<std::pair<std::string, std::string>> modules; // slot, module
    std::string linkTarget;
    std::string linkCaption; // empty: unchanged
    bool linkEnabled = false;
    bool useSetup = false;
    const TShipSetup* setup = nullptr;
};
TLibraryDetails ShowLibraryItem(const TLibrary& library, int node, const TShipList& ships, const TModuleList& modules);

// Whether a link from a library file may be opened: web and mail addresses only. Anything else
// (a file, a program, a script address) is shown as text and never opened.
bool IsOpenableLink(std::string_view url);

} // namespace kh

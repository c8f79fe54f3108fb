#pragma once

#include "common/datetime.h"
#include "data/module.h"
#include "data/ship.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kh {

class TCharacter;

// What a node of a browser tree shows.
enum class TNodeKind : uint8_t
{
    Root,
    Category, // a market category: carries a category object (group number, used mark)
    Plain,    // a market line without a parent number: never receives items
    Race,     // a race group below a ship category
    Ship,
    Module, // a module or charge
};

struct TBrowserNode
{
    std::string caption;
    TNodeKind kind = TNodeKind::Plain;
    bool hasCategory = false; // categories, and the root of the ship and module trees (group 0)
    int32_t groupID = -1;
    bool used = false;
    bool bold = false;
    bool red = false; // an item the character cannot use, shown because it was searched for
    int image = -1;   // the browser's picture index; -1: none
    const TShip* ship = nullptr;
    const TModule* module = nullptr;
    int parent = -1;
    std::vector<int> children;
    std::vector<std::pair<int, int>> raceNodes; // race code, node: the race groups below a ship category
};

// A browser's tree, built whole and never changed in place. Node 0 is the root.
class TBrowserTree
{
public:
    std::vector<TBrowserNode> nodes;
    // The categories by group number, in the order they were created; lookups take the first.
    std::vector<std::pair<int32_t, int>> categoryIndex;

    // Appends a node as the last child of `parent` (-1: the root itself) and returns it.
    int AddNode(int parent, std::string caption, TNodeKind kind);
    // The first category created with this group number, or -1.
    int FindCategory(int32_t groupID) const;
    // Takes a node, with everything below it, out of the tree.
    void Remove(int node);
    // The nodes reachable from the root, in tree order (each node before its children).
    std::vector<int> TreeOrder() const;
    bool Empty() const { return nodes.empty(); }
};

// Whether a market line's category code is selected by one of the masks: a mask with "**" takes
// the three-character codes starting with its first character; otherwise codes equal to it.
bool MarketMaskMatches(std::string_view mask, std::string_view code);

// The fields of a market line, split at tabs.
std::vector<std::string_view> MarketFields(std::string_view line);

// Adds the category of one market line below the root when one of `masks` selects it (see
// MarketMaskMatches), under its parent category when that was created before. False for a line
// that cannot be read as a market line (fewer than five fields); nothing is added then.
bool AddMarketCategory(TBrowserTree& tree, std::string_view line, const std::vector<std::string>& masks,
                       int categoryImage);

// The category nodes whose group numbers were expanded before a rebuild, then the root when it
// is not among them: what to expand, one level each, after the rebuild.
std::vector<int> NodesToExpand(const TBrowserTree& tree, const std::vector<int32_t>& expandedGroups);

// The time between two moments as the build log lines show it ("hh:nn:ss.zzz").
std::string ElapsedText(TDateTime start, TDateTime end);

// One row of a property list: a caption and its value as shown.
struct TBrowserRow
{
    std::string caption;
    std::string value;
};

// The unset value is never shown; a row also drops its skip value. Numbers read "0.###".
inline constexpr double kNoSkip = kUnset;
void AddPropertyRow(std::vector<TBrowserRow>& rows, std::string_view caption, double value, double skip = kNoSkip);

// How a required-skill row reads for the selected character.
enum class TSkillRowColour : uint8_t
{
    Default, // no character selected
    Red,     // a skill the character lacks or has below the level
    Green,
};

struct TSkillRow
{
    std::string skill;
    std::string level;
    TSkillRowColour colour = TSkillRowColour::Default;
};

// The rows of a required-skill list, in the list's order, coloured for the character.
std::vector<TSkillRow> RequiredSkillRows(const TRequiredSkills& skills, const TCharacter* character);

// The orders of the browsers' and comparers' lists: -1, 0 or 1. Names compare with A-Z folded
// and an empty name last; numbers are read from the cell texts (a last non-digit dropped, "."
// or "," as the decimal point) and a text that is no number counts as unset.
int CompareNames(std::string_view a, std::string_view b);
int CompareNumbers(std::string_view a, std::string_view b);
// The number CompareNumbers reads from a cell.
double CellNumber(std::string_view text);

// Whether a name contains the filter text, A-Z folded; an empty filter text matches nothing.
bool NameMatchesFilter(std::string_view name, std::string_view filterText);

} // namespace kh

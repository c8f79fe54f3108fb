#pragma once

#include "catalogue/market_tree.h"
#include "catalogue/ship_tree.h"
#include "fit/fit.h"
#include "session/favourites.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

inline constexpr std::string_view kBuildModuleTreeStart = "build module tree start";
inline constexpr std::string_view kAllModulesCaption = "All Modules%s";
inline constexpr std::string_view kModulesCanEquipCaption = "Modules %s can equip%s";
inline constexpr std::string_view kSearchResults = "search results";
inline constexpr std::string_view kCompleteTree = "complete tree";
inline constexpr std::string_view kListCountSuffix = " (%d)";
inline constexpr std::string_view kAllModulesTemplate = "all modules";
inline constexpr std::string_view kNoSlotAvailable = "there is no slot available for a module of this type";
inline constexpr std::string_view kNoneSelected = "(none selected)";
inline constexpr std::string_view kNothingShownYet = "(no selected)"; // the module panel before its first module

struct TModuleBrowserOptions
{
    bool showAll = false;    // "show all modules"
    bool favourites = false; // "use favorites"
    // The browser of implants and boosters (their market categories, code "7"), not of modules.
    bool implants = false;
};
inline constexpr std::string_view kAllImplantsCaption = "All Implants and Boosters%s";
inline constexpr std::string_view kImplantsCanUseCaption = "Implants and Boosters %s can use%s";

// The module tree: every module category of the market (code "1"), under a root captioned for
// the character. It holds no modules and no pictures.
TBrowserTree BuildModuleTree(const std::vector<std::string>& marketLines, const TModuleBrowserOptions& options,
                             const TCharacter* character, const Clock& clock, const TBuildLog& log = {});

// The captions of a node and its ancestors below the root, top down, joined by ">"; "complete
// tree" for the root.
std::string PlaceText(const TBrowserTree& tree, int node);

// Whether a module is filed at or below a category (none: every module). The module's group
// path from the module list decides; a group without a path is in no category.
bool InCategory(const TModule& module, std::optional<int32_t> categoryGroup, const TModuleList& modules);

// What a slot selected in the shipyard takes: modules of its row; of a rig row, rigs of the hull's
// size; turrets of the hull's size.
struct TSlotNarrowing
{
    bool on = false;
    uint8_t slotType = 0;
    double rigSize = kUnset;
    int turretSize = -1; // a module's chargeSize (0 large, 1 medium, 2 small); -1: any
};
TSlotNarrowing NarrowingFor(const TShip& ship, const TSlot& slot);
bool PassesNarrowing(const TModule& module, const TSlotNarrowing& narrowing);

// The filter of the module list: on, with a text or a search template; and the narrowing to a
// selected slot (on or off by itself).
struct TModuleFilter
{
    bool active = false;
    std::string text;
    const TModule* searchTemplate = nullptr;
    TSlotNarrowing slot;
};
bool PassesFilter(const TModule& module, const TModuleFilter& filter);

struct TModuleListRow
{
    const TModule* module = nullptr;
    bool red = false; // a module the character cannot equip, listed because all are shown or searched
};

struct TModuleListContents
{
    std::vector<TModuleListRow> rows;
    std::string caption; // the place and the number of rows: "complete tree (0)"
};

// The rows of the module list for a category, in list order; or (none) the filter's search
// results, which hold every matching module (those the character cannot equip in red), by name and
// meta level.
TModuleListContents FillModuleList(const TModuleList& modules, const std::vector<TFavourite<TModule>>& favourites,
                                   const TModuleBrowserOptions& options, const TModuleFilter& filter,
                                   const TCharacter* character, std::optional<int32_t> categoryGroup,
                                   std::string_view place);

// A module list row's hint: its slot, CPU and power need.
std::string ModuleRowHint(const TModule& module);

// The slot picture of the details panel for a module ("32_HISLOT", ...; charges "32_disabled").
std::string SlotPictureName(const TModule& module, bool asCharge);

// The rows of a module's numeric attributes (shared with the comparer); a charge's list adds
// mass, rangeBonus and capacitorNeedBonus and leaves out basePrice.
void AddModuleAttributeRows(std::vector<TBrowserRow>& rows, const TModule& module, bool asCharge);
// The weapon kind of a weapon class or launcher group code; empty for codes without one.
std::string_view WeaponTypeText(int code);
// The rows of a module's "prop" page; a charge's when `asCharge` (its type from the launcher
// group, mass, range and capacitor bonuses, and no price).
// With the game's rules (`rules`), the attributes players see, by the game's names in their units.
std::vector<TBrowserRow> ModulePropertyRows(const TModule& module, bool asCharge, const TDogmaData* rules = nullptr);
// The rows of a type as the game shows it (none when the table does not know the type).
std::vector<TBrowserRow> GameAttributeRows(const TDogmaData& rules, int32_t typeID);

} // namespace kh

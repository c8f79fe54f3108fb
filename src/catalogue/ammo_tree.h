#pragma once

#include "catalogue/market_tree.h"
#include "catalogue/module_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh {

inline constexpr std::string_view kBuildAmmoTreeStart = "build ammo tree start";
inline constexpr std::string_view kAddAmmo = " > add ammo: ";
inline constexpr std::string_view kAllAmmoCaption = "All Ammo";
inline constexpr std::string_view kAmmoCanUseCaption = "Ammo %s can use";
inline constexpr std::string_view kAmmoNoCharacterCaption = "no character selected (showing all)";
inline constexpr std::string_view kAmmoPropertiesCaption = "Ammo Properties";
inline constexpr std::string_view kAllDronesCaption = "All Drones";
inline constexpr std::string_view kDronesCanUseCaption = "Drones %s can use";
inline constexpr std::string_view kSearchResultsCaption = "search results (in red: what %s cannot use)";

// What a tree of the market lists: charges, or drones.
enum class TItemTreeKind : uint8_t
{
    Charges,
    Drones
};

struct TAmmoTreeResult
{
    TBrowserTree tree;
    std::vector<std::string> badLines; // market lines that could not be read, to show the user
};

// The ammunition tree: the charge categories of the market (codes of three characters starting
// with 4 or 5) with the charges below them; with the filter on, every matching module, charge or
// rig directly below the root instead. The drone tree: the drone categories (codes starting with 6)
// with the drones, or with the filter on every matching drone.
TAmmoTreeResult BuildAmmoTree(const TModuleList& modules, bool showAll, const TModuleFilter& filter,
                              const TCharacter* character, const Clock& clock, const TBuildLog& log = {},
                              TItemTreeKind kind = TItemTreeKind::Charges);

} // namespace kh

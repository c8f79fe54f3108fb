#pragma once

#include "catalogue/market_tree.h"
#include "common/clock.h"
#include "data/master.h"
#include "dogma/dogma_data.h"
#include "session/favourites.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kh {

inline constexpr std::string_view kBuildShipTreeStart = "build ship tree start";
inline constexpr std::string_view kCategoriesBuilt = " > categories built: ";
inline constexpr std::string_view kRemoveEmptyCategories = " > remove empty categories: ";
inline constexpr std::string_view kFavouritesSuffix = " (favorites)";
inline constexpr std::string_view kAllShipsCaption = "All Ships%s";
inline constexpr std::string_view kShipsCanFlyCaption = "Ships %s can fly%s";
inline constexpr std::string_view kNoCharacterCaption = "no character selected (showing all)%s";

// The ship tree's pictures: categories, and ships and race groups by race.
inline constexpr int kShipCategoryImage = 4;
int ShipRaceImage(int race);

struct TShipTreeOptions
{
    bool showAll = false;    // "show all ships"
    bool raceGroups = false; // "divide ships into race groups"
    bool favourites = false; // "use favorites"
};

// What the ship tree is built from.
struct TShipTreeSource
{
    const std::vector<std::string>& marketLines;
    const TShipList& ships;
    const std::vector<TFavourite<TShip>>& favouriteShips;
    const TMasterProcessor& master;
};

using TBuildLog = std::function<void(std::string_view)>;

// The whole ship tree: the ship categories of the market, the ships below them (those the
// character can fly unless all are shown; the favourites only when asked), race groups when
// asked, and, when the tree is limited, no category left without a ship at or below it.
TBrowserTree BuildShipTree(const TShipTreeSource& source, const TShipTreeOptions& options, const TCharacter* character,
                           const Clock& clock, const TBuildLog& log = {});

// The ship search: every ship whose name holds the text (case folded), those the character
// cannot fly among them in red, by name, directly below the root.
TBrowserTree SearchShipTree(const TShipTreeSource& source, std::string_view text, const TCharacter* character);

// The rows of a ship's numeric attributes, from mass to basePrice (shared with the comparer).
void AddShipAttributeRows(std::vector<TBrowserRow>& rows, const TShip& ship);
// The rows of the ship's "prop" page.
// With the game's rules (`rules`), the attributes players see, by the game's names in their units.
std::vector<TBrowserRow> ShipPropertyRows(const TShip& ship, const TDogmaData* rules = nullptr);

} // namespace kh

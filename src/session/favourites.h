#pragma once

#include "data/module.h"
#include "data/ship.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kh {

// One favourites line: a typeID as written and the item it names (none when there is none).
template <class T> struct TFavourite
{
    std::string line;
    const T* item = nullptr;
};

// The favourite modules and ships, kept in favModules.dat and favShips.dat (one decimal typeID
// per line, in the order they were added) and written at every change.
class TFavourites
{
public:
    TFavourites(std::filesystem::path moduleFile, std::filesystem::path shipFile)
        : moduleFile_(std::move(moduleFile)), shipFile_(std::move(shipFile))
    {}

    std::vector<TFavourite<TModule>> favouriteModules;
    std::vector<TFavourite<TShip>> favouriteShips;

    void LoadFavourites(const TModuleList& modules, const TShipList& ships);
    // False (with the reason) when the file cannot be written; the list in memory has changed all
    // the same.
    bool AddFavourite(const TModule* module, std::string* error = nullptr);
    bool AddFavourite(const TShip* ship, std::string* error = nullptr);
    bool RemoveFavourite(const TModule* module, std::string* error = nullptr);
    bool RemoveFavourite(const TShip* ship, std::string* error = nullptr);

private:
    std::filesystem::path moduleFile_;
    std::filesystem::path shipFile_;
};

// What the browsers say when a change of the favourites could not be written.
inline constexpr std::string_view kFavouriteNotAdded = "the favourite could not be saved: %s";
inline constexpr std::string_view kFavouriteNotRemoved = "the favourite could not be removed: %s";

} // namespace kh

#pragma once

// What the readers and writers of the exchange forms share (not for other callers).

#include "formats/fit_exchange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kh::exchange_detail {

// The most of one item a form may count (a stack of drones, charges in the hold).
inline constexpr int64_t kMostCount = 999'999'999;

// A whole number of a form's text from 1 to `most`; none for anything else.
std::optional<int64_t> WholeNumber(std::string_view s, int64_t most);

// Where a form puts an item.
enum class TPlace
{
    Any,  // where its kind goes (the DNA says no more)
    Slot, // a slot of a rack, a subsystem's place
    DroneBay,
    Cargo
};

// A fit as a form lists it: the ship, the name, each item with where it goes and how many; and
// what the form held that is no item of the data.
struct TExchangeFit
{
    struct TItem
    {
        const TModule* item = nullptr;
        TPlace place = TPlace::Any;
        int row = -1;   // the rack a slot is of (kSlotHigh..kSlotRig)
        int index = -1; // the slot in its rack, from 0
        int64_t quantity = 1;
    };
    const TShip* ship = nullptr;
    std::string shipName; // as the form named it, for the error when the data does not know it
    std::string name, description;
    int32_t modeID = 0;
    std::vector<TItem> items;
    TLeftOut unknown, skipped, renamed;
    std::string error; // why the form's fit is none

    void Add(const TModule* item, TPlace place, int row, int index, int64_t quantity);
    // The fit placed, checked and reported as fit text is.
    TFitText Build(const TShipList& ships, const TModuleList& modules, const TDogmaData* rules) const;
};

// Counts an item into a list of items and counts, each once in the order first met.
void AddCounted(std::vector<std::pair<const TModule*, int64_t>>& list, const TModule* item);

// What a fit holds, as the forms write it: the modules by rack and slot, each charge once with the
// modules that hold it (high slots first), the subsystems by place, the drones, the implants and
// boosters, the mode.
struct TFitHolding
{
    struct TModuleAt
    {
        const TModule* module;
        int row;
        int index;
    };
    std::vector<TModuleAt> modules;
    std::vector<std::pair<const TModule*, int64_t>> charges;
    std::vector<std::pair<const TModule*, int>> subsystems;
    std::vector<std::pair<const TModule*, int64_t>> drones;
    std::vector<const TModule*> body;
    int32_t mode = 0;
    void Gather(const TFit& fit);
};

} // namespace kh::exchange_detail

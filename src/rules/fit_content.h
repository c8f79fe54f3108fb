#pragma once

// What a fit holds, as the rules take it: its slots with their modules, charges and switches, and
// its drone bay.

#include "data/module.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kh {

// High, medium, low and rig slots.
inline constexpr uint8_t kSlotRows = 4;
inline constexpr int kSlotsPerRow = 8;
inline constexpr int kSlotCount = kSlotRows * kSlotsPerRow;

// One flag per slot (0..31).
using TSlotMask = std::array<bool, kSlotCount>;

// One of the 32 fitting slots: what the player put in it and how it is switched. Views read it; only
// the fit and its simulation change it; what the rules compute for it is the fit result's.
class TSlot
{
public:
    const TModule* Module = nullptr;
    const TModule* Charge = nullptr;
    bool Active = false;
    // Under the game's rules: an active module kept online, not activated; or overheated.
    bool OnlineOnly = false;
    bool Overloaded = false;
    bool Enabled = false;
    // Whether the capacitor simulation repeats the module's cycles (its cycles are the simulation's).
    bool AutoRepeat = false;
    int32_t SlotNr = 1;
    uint8_t SlotType = kSlotHigh;

    // 0..31: high 1..8, medium 1..8, low 1..8, rig 1..8.
    int Index() const { return SlotType * kSlotsPerRow + SlotNr - 1; }
};

// Drones of one type in the bay: how many, and how many of them are launched.
struct TDroneStack
{
    const TModule* drone = nullptr;
    int count = 0;
    int launched = 0;
    bool operator==(const TDroneStack&) const = default;
};
using TDroneBay = std::vector<TDroneStack>;

// A fit's slots by row (high, medium, low, rig) and number.
using TFitSlots = std::array<std::array<TSlot, kSlotsPerRow>, kSlotRows>;

// What a drone bay takes, by the types' own values: volume of all its drones, bandwidth and number
// of those launched.
struct TDroneLoad
{
    double volume = 0;
    double bandwidth = 0;
    int64_t launched = 0;
};
TDroneLoad DroneLoad(const TDroneBay& bay);

// Whether a module loads charges.
bool HasCharges(const TModule* module);

} // namespace kh

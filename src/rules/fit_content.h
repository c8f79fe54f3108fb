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

// What a pilot brings into the fit beside the ship and what a hull is built of: the implants in
// the head and the boosters taken (each in a slot of its own, in slot order), a strategic cruiser's
// four subsystems (core, defensive, offensive, propulsion) and a tactical destroyer's mode.
inline constexpr int kSubsystemSlots = 4;
inline constexpr int kMostImplantSlot = 10;
struct TFitBody
{
    std::vector<const TModule*> implants;
    std::vector<const TModule*> boosters;
    std::array<const TModule*, kSubsystemSlots> subsystems{};
    // The mode's type (the game's ID: modes are no items of the market), 0 when none.
    int32_t mode = 0;
    bool operator==(const TFitBody&) const = default;
    bool Empty() const;
};
// The slot an implant or booster takes (its implantness or boosterness), a subsystem's place among
// the four (0 core .. 3 propulsion); -1 for anything else.
int BodySlotOf(const TModule& item);
// Whether a type goes into the fit's body: an implant, a booster or a subsystem.
inline bool IsBodyItem(const TModule& item)
{
    return item.typeSlot == kSlotImplant || item.typeSlot == kSlotBooster || item.typeSlot == kSlotSubsystem;
}
// The slots a row has with these subsystems (a strategic cruiser's come from them): the hull's
// own plus what each subsystem adds.
struct TSlotCounts
{
    int high = 0, medium = 0, low = 0;
};
TSlotCounts SubsystemSlots(const TFitBody& body);
// What the subsystems add to a hull's value (the drone bay, the bandwidth).
double SubsystemsAdd(const TFitBody& body, double TModule::*member);

// Whether a module loads charges.
bool HasCharges(const TModule* module);

} // namespace kh

#pragma once

#include "characters/character.h"
#include "data/module.h"
#include "data/ship.h"
#include "engine/skill_effects.h"

#include <array>
#include <functional>
#include <memory>

namespace kh {

inline constexpr uint8_t kSlotRows = 3;
inline constexpr int kSlotsPerRow = 8;

// One of the 24 fitting slots.
class TSlot
{
public:
    const TModule* Module = nullptr;
    const TModule* Charge = nullptr;
    std::function<void(TSlot&)> OnChange;
    bool Active = false;
    bool Enabled = false;
    double CycleEnd = 0;
    std::function<void(TSlot&)> OnActivate;
    std::function<void(TSlot&)> OnRefused;
    std::function<void(TSlot&)> OnStop;
    bool Cycling = false;
    bool AutoRepeat = false;
    bool StopRequested = false;
    bool Aborted = false;
    bool AutoShutdown = true;
    int32_t CycleCount = 0;
    int32_t SlotNr = 1;
    uint8_t SlotType = kSlotHigh;
    TShip* Ship = nullptr;
    const TCharacter* Character = nullptr;
    const TEffects* Effects = nullptr;
    // A change the view must show that is no change of the fit (auto-repeat, cycle marks).
    std::function<void(TSlot&)> OnRedraw;

    void Changed()
    {
        if (OnChange)
            OnChange(*this);
    }
    void Redraw()
    {
        if (OnRedraw)
            OnRedraw(*this);
    }
};

// Installs or removes a module; a new module is switched on and any charge is unloaded.
void SetModule(TSlot& slot, const TModule* module);
void SetCharge(TSlot& slot, const TModule* charge);
void SetActive(TSlot& slot, bool on);
// Opens or closes a slot; closing switches the module off.
void SetEnabled(TSlot& slot, bool on);
void SetAutoRepeat(TSlot& slot, bool on);
void ResetSlot(TSlot& slot);
bool HasCharges(const TModule* module);
// A module is installed, its cycle time is known and, if it takes charges, one is loaded.
bool CanActivate(const TSlot& slot);
// Whether the ship has a hardpoint left for the module.
bool HardpointFree(const TModule* module, const TShip* ship);

enum class TSaveAnswer
{
    Yes,
    No,
    Cancel
};

// Where a drag comes from; the drop rules differ by source.
enum class TDragSource
{
    None,
    ModuleBrowser,
    Comparer,
    SlotPicture,
    AmmoBrowser,
    ShipBrowser,
    Other
};

// The fit: the ship type being fitted and its 24 slots, with the hand-over state shared with the
// browsers.
class TFit
{
public:
    TFit(const TEffects* effects, const Clock& clock = SystemClock::Instance());

    std::array<std::array<TSlot, kSlotsPerRow>, kSlotRows> slots;
    std::unique_ptr<TShip> displayShip;
    std::unique_ptr<TShip> simulationShip;
    TSlot* selectedSlot = nullptr;
    TSlot* dragSource = nullptr;
    bool simulating = false;

    TShip* ActiveShip = nullptr;
    TShip* ShipInHand = nullptr;
    const TModule* ModuleInHand = nullptr;
    const TModule* ChargeInHand = nullptr;
    const TCharacter* SelectedCharacter = nullptr;

    // Asked before a modified fit is replaced; Yes must save (and may turn into Cancel when the
    // save is abandoned).
    std::function<TSaveAnswer()> AskSave;
    // Called after every recalculation of the display ship.
    std::function<void()> OnRecalculated;
    // Called when the active ship type changes (the view rebuilds its labels and pictures).
    std::function<void()> OnShipChanged;

    TSlot& Slot(int type, int nr) { return slots[static_cast<size_t>(type)][static_cast<size_t>(nr - 1)]; }
    // Makes a ship type the fitted one; false when the save question was cancelled.
    bool SetShip(TShip* ship);
    bool InstallInFirstFreeSlot(const TModule* module);
    int CountModules() const;
    void SelectSlot(TSlot* slot);
    void SelectCharge(TSlot* slot);
    // Recomputes the display ship for the selected character.
    void Recalculate();

    // Drop rules: whether a drop onto a slot (or its charge picture) is accepted, and what it does.
    bool AcceptsDropOnSlot(const TSlot& target, TDragSource source) const;
    void DropOnSlot(TSlot& target, TDragSource source);
    bool AcceptsDropOnBackground(TDragSource source) const;
    void DropOnBackground(TDragSource source);

    const Clock& clock() const { return clock_; }
    const TEffects* Effects() const { return effects_; }

private:
    const TEffects* effects_;
    const Clock& clock_;
    bool inSetShip_ = false;
};

} // namespace kh

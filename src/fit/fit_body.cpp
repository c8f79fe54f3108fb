// The fit's implants, boosters, subsystems and mode, and the slots a strategic cruiser's
// subsystems open.
#include "fit/fit.h"

#include "common/format.h"
#include "common/unset.h"

#include <algorithm>

namespace kh {

namespace {

// One item a slot: the one already in the item's slot gives way; the list stays in slot order.
void PutInSlotOrder(std::vector<const TModule*>& list, const TModule* item)
{
    // The slot number is read once, and it decides both what gives way and where the new item
    // lands.
    const int slot = BodySlotOf(*item);
    std::erase_if(list, [&](const TModule* m) { return BodySlotOf(*m) == slot; });
    // The erase leaves no entry with the same slot, so upper_bound finds the first entry of a
    // higher slot. With slots 1, 3 and 6 held and a new item for 3, the old 3 goes and the new one
    // lands before 6.
    list.insert(std::upper_bound(list.begin(), list.end(), item,
                                 [](const TModule* a, const TModule* b) { return BodySlotOf(*a) < BodySlotOf(*b); }),
                item);
}

} // namespace

// Adds what the fitted subsystems give to the ship's own slots. The result depends on body_, so a
// changed subsystem has to be stored before this is asked again.
int TFit::OpenSlots(int row) const
{
    const TShip* ship = activeShip_;
    if (!ship)
        return 0;
    const TSlotCounts add = SubsystemSlots(body_);
    int open = 0;
    switch (row) {
    case kSlotHigh:
        open = ship->hiSlots + add.high;
        break;
    case kSlotMedium:
        open = ship->medSlots + add.medium;
        break;
    case kSlotLow:
        open = ship->lowSlots + add.low;
        break;
    // Any other row counts as rigs, which subsystems do not change.
    default:
        open = ship->rigSlots;
        break;
    }
    // ReopenSlots indexes a row up to this number, so it must never pass kSlotsPerRow; a negative
    // sum becomes 0.
    return std::clamp(open, 0, kSlotsPerRow);
}

// An empty string means no objection. It is also what comes back without a ship or for an item
// that is no subsystem, so callers check those conditions themselves.
std::string TFit::BodyRefusal(const TModule& item) const
{
    if (item.typeSlot != kSlotSubsystem || !activeShip_)
        return {};
    // An unset hull becomes 0, which equals no real ship's typeID, so such a subsystem is refused
    // rather than taken by every ship.
    const int hull = IsUnset(item.fitsToShipType) ? 0 : static_cast<int>(item.fitsToShipType);
    return hull == activeShip_->typeID ? std::string()
                                       : Format(kSubsystemOfOtherHull, item.typeName, activeShip_->typeName);
}

bool TFit::TakesIntoBody(const TModule* item) const
{
    return item && activeShip_ && !Simulating() && IsBodyItem(*item) && BodySlotOf(*item) >= 0 &&
           BodyRefusal(*item).empty();
}

// Fails without a reason when the item has no place in the body, there is no ship or a simulation
// runs. Only a subsystem of another hull leaves a reason for the player.
bool TFit::PutInBody(const TModule* item)
{
    // Cleared first, so that a reason from an earlier attempt does not outlive this one.
    refusal_.clear();
    if (!item || !activeShip_ || Simulating() || !IsBodyItem(*item) || BodySlotOf(*item) < 0)
        return false;
    if (std::string why = BodyRefusal(*item); !why.empty())
        return Refuse(std::move(why));
    TBatch batch(*this);
    if (item->typeSlot == kSlotImplant)
        PutInSlotOrder(body_.implants, item);
    else if (item->typeSlot == kSlotBooster)
        PutInSlotOrder(body_.boosters, item);
    else
        body_.subsystems[static_cast<size_t>(BodySlotOf(*item))] = item;
    // Comes after the subsystem is stored, because OpenSlots counts from body_.
    if (item->typeSlot == kSlotSubsystem)
        ReopenSlots();
    pendingRecalculation_ = true;
    Notify({.bodyChanged = true});
    return true;
}

// Looks for this very item by pointer, not for whatever holds its slot; an item the body does not
// hold changes nothing and sends no notice.
void TFit::RemoveFromBody(const TModule* item)
{
    if (!item || Simulating())
        return;
    TBatch batch(*this);
    const size_t before = body_.implants.size() + body_.boosters.size();
    std::erase(body_.implants, item);
    std::erase(body_.boosters, item);
    bool changed = before != body_.implants.size() + body_.boosters.size();
    for (const TModule*& s : body_.subsystems)
        if (s == item) {
            s = nullptr;
            changed = true;
        }
    if (!changed)
        return;
    if (item->typeSlot == kSlotSubsystem)
        ReopenSlots();
    pendingRecalculation_ = true;
    Notify({.bodyChanged = true});
}

std::vector<const TDogmaType*> TFit::Modes() const
{
    if (!game_ || !activeShip_)
        return {};
    return ShipModes(game_->Data(), activeShip_->typeName);
}

bool TFit::TakesSubsystems() const
{
    // The sign is checked before the cast, as a negative typeID would turn into a large unsigned
    // one. The kh:: is needed because the plain name finds this method, which takes no arguments.
    return game_ && activeShip_ && activeShip_->typeID > 0 &&
           kh::TakesSubsystems(game_->Data(), static_cast<uint32_t>(activeShip_->typeID));
}

// Mode 0 skips the check against Modes and stands for none chosen. True means the mode is in
// force, even when it already was and nothing had to be recalculated.
bool TFit::SetMode(int32_t mode)
{
    if (Simulating() || !activeShip_)
        return false;
    const auto modes = Modes();
    if (mode != 0 && std::none_of(modes.begin(), modes.end(),
                                  [&](const TDogmaType* m) { return static_cast<int32_t>(m->typeID) == mode; }))
        return false;
    if (mode == body_.mode)
        return true;
    TBatch batch(*this);
    body_.mode = mode;
    pendingRecalculation_ = true;
    Notify({.bodyChanged = true});
    return true;
}

void TFit::ClearLeftOut()
{
    if (Simulating() || leftOut_.empty())
        return;
    TBatch batch(*this);
    leftOut_.clear();
    Notify({.bodyChanged = true});
}

// Works row by row in two passes: closing slots first hand their modules to leftOut_, then free
// open slots take modules back. If a row shrinks from 6 to 4 with slot 2 empty, the module of slot
// 5 moves to slot 2 and that of slot 6 waits in leftOut_, provided nothing older for that row was
// waiting.
void TFit::ReopenSlots()
{
    for (int t = 0; t < kSlotRows; ++t) {
        const int open = OpenSlots(t);
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            const bool enabled = n <= open;
            if (!enabled && s.Module) {
                leftOut_.push_back({s.Module, s.Charge, s.Active, s.OnlineOnly, s.Overloaded});
                s.Module = s.Charge = nullptr;
                s.Active = s.OnlineOnly = s.Overloaded = s.AutoRepeat = false;
            }
            s.Enabled = enabled;
        }
        // What was left out comes back into the row's free slots, in the order it left.
        for (int n = 1; n <= open; ++n) {
            TSlot& s = slots_[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            if (s.Module)
                continue;
            const auto back = std::find_if(leftOut_.begin(), leftOut_.end(), [&](const TFitState::TSlotState& m) {
                return m.module && m.module->typeSlot == t;
            });
            // Nothing left for this row, so its further free slots would find nothing either.
            if (back == leftOut_.end())
                break;
            s.Module = back->module;
            s.Charge = back->charge;
            s.Active = back->active;
            s.OnlineOnly = back->onlineOnly;
            s.Overloaded = back->overloaded;
            // Erased last, since this ends the use of the iterator the lines above read from.
            leftOut_.erase(back);
        }
    }
    pending_.slotsChanged = true;
    pendingSlots_ = 2; // every slot
}

} // namespace kh

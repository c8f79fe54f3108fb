#pragma once

#include "characters/character.h"
#include "common/listeners.h"
#include "data/module.h"
#include "data/ship.h"
#include "dogma/dogma_data.h"
#include "rules/classic_rules.h"
#include "rules/fit_content.h"
#include "rules/fitted_ship.h"
#include "rules/game_rules.h"
#include "rules/rules.h"
#include "rules/skill_effects.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kh {

class TFit;

// What runs over a fit and holds it still while it runs (the capacitor simulation): while one runs,
// every operation that would change what the fit holds does nothing, and the runner alone changes
// what is its own in the slots (auto-repeat, the cycle marks redrawn).
class TFitRunner
{
protected:
    TFitRunner() = default;
    ~TFitRunner() = default;
    static bool Runs(const TFit& fit, const TFitRunner* runner);
    static void SetRunner(TFit& fit, const TFitRunner* runner);
    static TSlot& MutableSlot(TFit& fit, const TSlot& slot);
    static TFitSlots& MutableSlots(TFit& fit);
    // A slot's marks changed that are no change of the fit.
    static void Redraw(TFit& fit, TSlot& slot);
};

// Hulls have at most this many rig slots.
inline constexpr int kMostRigSlots = 3;

// Added drones are launched up to this many in space (the most a pilot controls); how many a pilot
// actually controls is the rules' to say.
inline constexpr int kMostDronesLaunched = 5;

// What the fit refuses, and why.
inline constexpr std::string_view kRigWrongSize = "%s is a %s rig: the %s takes %s rigs";
inline constexpr std::string_view kDroneBayFull = "the %s's drone bay holds %s m3: the drones would take %s m3";
inline constexpr std::string_view kSubsystemOfOtherHull = "%s does not fit the %s: a subsystem fits its own hull only";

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
    DroneBrowser,
    Other
};

// What a drag carries to a drop: where it comes from and the item it holds. The view that
// started or received the drag fills it in; the fit keeps none of it.
struct TDrag
{
    TDragSource source = TDragSource::None;
    // A module (module browser, comparer, or the module of the slot dragged from).
    const TModule* module = nullptr;
    // A charge (ammunition browser).
    const TModule* charge = nullptr;
    // A ship (ship browser).
    const TShip* ship = nullptr;
    // The slot a module is dragged from (a slot picture's own drag).
    const TSlot* fromSlot = nullptr;
    // A charge goes into every fitted module that loads it, unless the player asked for the one
    // it is dropped on only (with Shift held).
    bool oneOnly = false;
};

// What changed in a fit. Every operation (or batch of them) sends one.
struct TFitChange
{
    bool shipChanged = false;    // another ship type, or none: everything is to be shown anew
    bool slotsChanged = false;   // slot contents or states changed: the slots are to be drawn anew
    const TSlot* slot = nullptr; // the one slot that changed, when a single one did
    bool recalculated = false;   // the display ship was computed again
    bool dronesChanged = false;  // the drone bay's contents or launched counts changed
    bool bodyChanged = false;    // implants, boosters, subsystems, the mode or the left-out list
    bool nameChanged = false;    // the fit's name
};

// What a fit holds: its ship type and each slot's module, charge and switches. Undo keeps these.
// A slot's auto-repeat is the capacitor simulation's setting, not the fit's: no undo step and no
// change to save, and it goes with its module.
struct TFitState
{
    struct TSlotState
    {
        const TModule* module = nullptr;
        const TModule* charge = nullptr;
        bool active = false;
        bool onlineOnly = false;
        bool overloaded = false;
        bool operator==(const TSlotState&) const = default;
    };
    const TShip* ship = nullptr;
    std::array<TSlotState, kSlotCount> slots{};
    TDroneBay drones;
    TFitBody body;
    std::vector<TSlotState> leftOut;
    std::string name;
    bool operator==(const TFitState&) const = default;
};

// The fit: the ship type being fitted, its slots and its drone bay; what the views select or drag
// is theirs. Listeners learn of every change; a batch of changes recalculates and notifies once.
class TFit
{
public:
    TFit(const TEffects* effects, const Clock& clock = SystemClock::Instance());
    // A fit of a program folder with the game's rules: they compute it, the classic effects stay
    // for what the game's data does not know.
    TFit(const TEffects* effects, const TDogmaData* gameRules, const Clock& clock = SystemClock::Instance());
    // Slots, listeners and the simulation refer to this very object.
    TFit(const TFit&) = delete;
    TFit& operator=(const TFit&) = delete;
    ~TFit();

    using TSlots = TFitSlots;

    TListeners<TFitChange> listeners;

    // Asked before a modified fit is replaced; Yes must save (and may turn into Cancel when the
    // save is abandoned).
    std::function<TSaveAnswer()> AskSave;
    // Whether the fit differs from what was last saved or loaded: a paste, a drop, a click or an
    // undo back past the save all count, undoing back to the saved fit does not.
    bool Modified() const { return activeShip_ && State() != savedState_; }
    // The fit as it stands is what a file now holds (after saving or loading it).
    void MarkSaved() { savedState_ = State(); }
    // The fit as it stands is what no file holds (a fit restored from the last run unsaved).
    void MarkUnsaved() { savedState_ = {}; }
    // What the fit was when last saved or loaded, to park it with the fit and bring both back (a
    // fit in a tab of its own).
    const TFitState& SavedState() const { return savedState_; }
    void SetSavedState(TFitState saved) { savedState_ = std::move(saved); }

    // The fit's name as the player gave it (a pasted fit's, a saved file's; empty: none yet), and
    // the name it goes by: its own, or "<ship> fit".
    const std::string& Name() const { return name_; }
    std::string ShownName() const;
    // Names the fit; a change of the fit like any other (undone, saved). A ship put into the
    // shipyard starts a fit without a name.
    void SetName(std::string name);

    const TSlot& Slot(int type, int nr) const { return slots_[static_cast<size_t>(type)][static_cast<size_t>(nr - 1)]; }
    const TSlots& Slots() const { return slots_; }
    const TShip* ActiveShip() const { return activeShip_; }
    const TCharacter* SelectedCharacter() const { return character_; }
    // The fit as its rules last computed it for the selected character (replaced, not changed, by
    // the next calculation: hold the pointer to keep one), and its ship.
    const TFitResult& Result() const;
    std::shared_ptr<const TFitResult> SharedResult() const { return result_; }
    const TFittedShip& DisplayShip() const;
    // The fit computed afresh for another character (none: no skill trained), its capacitor full at
    // `now`; the fit is not changed.
    std::shared_ptr<const TFitResult> ComputeFor(const TCharacter* character, TDateTime now) const;
    // The fit computed with one slot holding another module and charge, the fit unchanged: what a
    // charge (or a module) would do there.
    std::shared_ptr<const TFitResult> ComputeWith(const TSlot& slot, const TModule* module,
                                                  const TModule* charge) const;
    // The rules the fit's ship is computed by: the game's when the folder has them and they know the
    // ship, else the classic.
    const TRules& Rules() const;
    // While a simulation runs the fit stands still: every operation that would change what it holds
    // (ship, modules, charges, switches, drones, a state restored) does nothing; only the
    // simulation's own controls (auto-repeat, the cycles) go on.
    bool Simulating() const { return runner_ != nullptr; }

    // Makes a ship type the fitted one; false when the save question was cancelled.
    bool SetShip(const TShip* ship);
    // The character the fit is computed for.
    void SetCharacter(const TCharacter* character);
    // For a batch of many fits of one pilot: the pilot's skills as the game's rules take them,
    // read once for them all (GameSkillLevels; dropped when another character is chosen), and
    // only the numbers computed (each slot's own values, range and the like, left unset).
    void ShareSkillLevels(std::shared_ptr<const std::vector<std::pair<uint32_t, int>>> levels)
    {
        skillLevels_ = std::move(levels);
    }
    void ComputeNumbersOnly(bool on) { numbersOnly_ = on; }
    // Installs or removes a module; a new module is switched on and any charge is unloaded.
    void SetModule(const TSlot& slot, const TModule* module);
    void SetCharge(const TSlot& slot, const TModule* charge);
    // Loads the charge into every fitted module that loads it (as a player loads a rack of guns at
    // once); how many took it.
    int LoadChargeIntoAll(const TModule* charge);
    void SetActive(const TSlot& slot, bool on);
    // Under the game's rules: keeps an active module online without activating it (or lets it run).
    void SetOnlineOnly(const TSlot& slot, bool on);
    // Overheats an active module (its rules say whether it can be); a change of the fit like any other.
    void SetOverloaded(const TSlot& slot, bool on);
    // Opens or closes a slot; closing switches the module off.
    void SetEnabled(const TSlot& slot, bool on);
    void SetAutoRepeat(const TSlot& slot, bool on);
    void ResetSlot(const TSlot& slot);
    // Installs a module (a rig, a drone into the bay) where it goes; false when nothing took it
    // (LastRefusal() says why when a rule refused it).
    bool InstallInFirstFreeSlot(const TModule* module);
    // Why the module cannot go into the slot (a rig of another size than the hull's), or empty
    // when it can.
    std::string RefusalForSlot(const TSlot& target, const TModule& module) const;
    // What the last install, drop or drone change refused, for the player (empty: nothing).
    const std::string& LastRefusal() const { return refusal_; }

    // What the pilot brings and the hull is built of: implants and boosters (one a slot: another of
    // the same slot takes its place), a strategic cruiser's subsystems (one of each of the four
    // kinds, of the hull's own) and a tactical destroyer's mode. A subsystem changes the slots the
    // hull opens: modules in slots it closes go to the left-out list, and come back, in order, as
    // slots of their row open again.
    const TFitBody& Body() const { return body_; }
    const std::vector<TFitState::TSlotState>& LeftOut() const { return leftOut_; }
    // Whether an implant, booster or subsystem can go into the fit (a ship, no simulation running,
    // a subsystem of this hull); false with the reason in LastRefusal otherwise.
    bool TakesIntoBody(const TModule* item) const;
    bool PutInBody(const TModule* item);
    void RemoveFromBody(const TModule* item);
    // A mode of the ship's (the game's type ID, one of ShipModes), or 0 for none; false when the
    // ship has no such mode.
    bool SetMode(int32_t mode);
    // The ship's modes (none but for a tactical destroyer under the game's rules), and whether it
    // is built of subsystems (a strategic cruiser, under the game's rules).
    std::vector<const TDogmaType*> Modes() const;
    bool TakesSubsystems() const;
    // Forgets what a subsystem change left out.
    void ClearLeftOut();
    // The slots the ship opens in a row, with its subsystems.
    int OpenSlots(int row) const;

    // The drone bay. Adding drones of a type already in the bay adds to its stack; drones added
    // are launched as far as five in space and the ship's bandwidth allow. Each operation returns
    // false, with LastRefusal() saying why, when the bay's volume cannot take it; nothing changes
    // then. Launched drones over the bandwidth or the pilot's control are the fit's problems.
    const TDroneBay& Drones() const { return drones_; }
    // Whether the type is a drone the bay can be offered (a ship, no simulation running); the
    // limits are AddDrones' to judge.
    bool TakesDrone(const TModule* drone) const;
    bool AddDrones(const TModule* drone, int count);
    bool SetDroneCount(size_t stack, int count);
    bool SetDronesLaunched(size_t stack, int launched);
    void RemoveDrones(size_t stack);
    // The bay's volume and the bandwidth the launched drones use, by the types' own values.
    double DroneBayUsed() const;
    double BandwidthUsed() const;
    int CountModules() const;
    // Recomputes the display ship for the selected character.
    void Recalculate();
    // The fit as it stands, and the fit put back as a state held it: one change, recalculated like
    // any other, without the save question.
    TFitState State() const;
    void Restore(const TFitState& state);

    // Changes made while a batch lives recalculate and notify once, when the outermost ends.
    class TBatch
    {
    public:
        explicit TBatch(TFit& fit) : fit_(fit) { ++fit_.batchDepth_; }
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;
        ~TBatch() { fit_.EndBatch(); }

    private:
        TFit& fit_;
    };

    // Drop rules: whether a drop onto a slot (or its charge picture) is accepted, and what it
    // does. DropOnSlot says whether it put the module or charge into the target (a refused rig
    // leaves its reason in LastRefusal); a module dragged onto a closed slot is removed.
    bool AcceptsDropOnSlot(const TSlot& target, const TDrag& drag) const;
    bool DropOnSlot(const TSlot& target, const TDrag& drag);
    bool AcceptsDropOnBackground(const TDrag& drag) const;
    void DropOnBackground(const TDrag& drag);

    const Clock& clock() const { return clock_; }
    const TEffects* Effects() const { return effects_; }
    // The game's rules the fit is computed by from now on (none: the classic rules); recalculates.
    void SetGameRules(const TDogmaData* gameRules);

private:
    friend class TFitRunner;

    TSlot& Mutable(const TSlot& slot) { return slots_[slot.SlotType][static_cast<size_t>(slot.SlotNr - 1)]; }
    // A slot's contents changed: the fit is modified and computed again.
    void SlotChanged(TSlot& slot);
    // A slot's state changed that is no change of the fit (auto-repeat, cycle marks).
    void SlotRedrawn(TSlot& slot);
    void Notify(TFitChange change);
    void EndBatch();
    // The drone bay changed: the fit is modified and computed again.
    void DronesChanged();
    // Why a bay would hold more than it can (empty: it would not).
    std::string DroneRefusal(const TDroneBay& bay) const;
    // Whether a bay's launched drones are within five in space and the ship's bandwidth (how far
    // added drones are launched).
    bool WithinLaunchLimits(const TDroneBay& bay) const;
    bool Refuse(std::string why);

    // Computes the fit for the selected character into the result.
    void Compute();

    // Opens and closes the slots as the ship and its subsystems have them, moving modules between
    // closed slots and the left-out list.
    void ReopenSlots();
    std::string BodyRefusal(const TModule& item) const;
    // A hull's value as computed, or as its subsystems make it when more (not yet computed).
    double HullWithSubsystems(double computed, double TShipValues::*hull, double TModule::*added) const;

    TSlots slots_;
    TDroneBay drones_;
    TFitBody body_;
    std::vector<TFitState::TSlotState> leftOut_;
    std::string name_;
    std::string refusal_;
    TFitState savedState_;
    // Shared with the results they computed.
    std::shared_ptr<const TClassicRules> classic_;
    std::shared_ptr<const TGameRules> game_;
    std::shared_ptr<const TFitResult> result_;
    const TShip* activeShip_ = nullptr;
    const TCharacter* character_ = nullptr;
    std::shared_ptr<const std::vector<std::pair<uint32_t, int>>> skillLevels_;
    bool numbersOnly_ = false;
    const TEffects* effects_;
    const Clock& clock_;
    const TFitRunner* runner_ = nullptr; // while one runs
    int batchDepth_ = 0;
    // What a running batch has collected.
    TFitChange pending_;
    int pendingSlots_ = 0;
    bool pendingRecalculation_ = false;
};

// A fit's content as the rules take it, for its selected character.
TFitInput FitInput(const TFit& fit, TRunningModules running = TRunningModules::SwitchedOn,
                   const TSlotMask& cycling = {});
// The fit's numbers for a damage profile, and its problems, as its rules computed them.
TDerived ComputeDerived(const TFit& fit, const TDamageProfile& profile = {});
std::vector<TFitProblem> FitProblems(const TFit& fit);

} // namespace kh

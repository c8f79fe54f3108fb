#pragma once

#include "common/listeners.h"
#include "common/messages.h"
#include "dogma/dogma_stats.h"
#include "fit/fit.h"
#include "rules/rules.h"
#include "simulation/sim_clock.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kh {

inline constexpr std::string_view kSelectShipFirst = "please select a ship first";
inline constexpr std::string_view kSimulationLogHeader = "time\ttype\tslotType\tslotNr\tmodID\tcap\tcharge\tvelocity";

// The kinds of rows of the simulation log.
enum class TLogRowType
{
    CycleStarted = 0,
    CycleStopped = 1,
    Refused = 2,
    Periodic = 3,
};

// One row of the activated-modules list.
struct TActiveRow
{
    const TSlot* slot = nullptr;
    std::string caption;
    std::string remaining;
    std::string capacitorNeed;
    int count = 0;
};

// What the "Simulate" tab shows after a step.
struct TSimulationTexts
{
    std::string caption;
    std::string drain;
    std::string charge;
    std::string verdict;
    int gaugeMax = 0;
    int gaugePos = 0;
    std::string gaugeText;
    std::string velocity;
};

// The overlay marks of a slot picture while simulating.
struct TSlotOverlay
{
    bool stopping = false;
    bool active = false;
    bool repeat = false;
};

// A slot's cycle in the simulation: the simulation's own state, not the fit's.
struct TSlotCycle
{
    double end = 0; // when the running cycle ends (simulated date-time), 0: none
    bool cycling = false;
    bool stopRequested = false;
    bool aborted = false;
    int32_t count = 0; // cycles of the current repetition
};

// What the simulation did; listeners get one for each.
enum class TSimulationEvent
{
    Started,
    Stepped,      // the 200 ms step: texts, ship and verdict are new
    CycleStarted, // `slot` began a cycle
    CycleStopping,
    CycleEnded,
    Refused, // auto shutdown refused `slot` a cycle
    Stopped,
    Destroyed, // the simulation is going: listeners let go of it
};
struct TSimulationChange
{
    TSimulationEvent kind;
    const TSlot* slot = nullptr;
};

// The capacitor simulation of a fit: the simulation ship, its clock, the slot cycles, the 200 ms
// step and the log. One operation drives it: Advance moves the simulated time on, running the
// 10 ms cycle ticks and the 200 ms steps that fall into it; the window calls it from one timer,
// keelhaven-cli and the tests call it directly. A simulation lives no longer than its fit.
class TSimulation : private TFitRunner
{
public:
    explicit TSimulation(TFit& fit, TMessageSink* messages = nullptr);
    // Slots and the fit refer to this very object.
    TSimulation(const TSimulation&) = delete;
    TSimulation& operator=(const TSimulation&) = delete;
    ~TSimulation();

    TListeners<TSimulationChange> listeners;
    // The "simulation"/"log" setting: whether rows are written.
    bool logSwitch = true;
    // The log kept in memory holds the newest rows up to this many (a simulated week would fill
    // the memory); older rows give way.
    size_t mostLogRows = kMostLogRows;
    static constexpr size_t kMostLogRows = 200000;
    // Rows go to `sink` as they are written instead of into memory (the header first, now).
    void StreamLogTo(std::function<void(std::string_view row)> sink);

    // False (with the message) when no ship is active.
    bool StartSimulation();
    void StopSimulation();
    bool Running() const { return Runs(fit_, this); }
    // Moves the simulation on by `ms` milliseconds of real time (times the clock's factor).
    void Advance(double ms);
    // A click on a slot: starts the clock and a first cycle, or ends a repeating one.
    void ClickSlot(const TSlot& slot);
    // Starts a cycle (the next one of a repetition when not first).
    void Activate(const TSlot& slot, bool first);
    // Switches auto-repeat on for every module that can cycle and uses capacitor and starts them.
    void StartEveryCapacitorModule();
    void SetAutoShutdown(bool on);
    // The "new cap level" answer: a whole number of 0 or more sets the level; false otherwise.
    bool SetCapLevelAnswer(std::string_view answer);
    // The time-factor control's position (1..6).
    void SetTimeFactorPosition(int position);
    void ClearLog();
    // The 200 ms step (Advance runs it; the benchmark times it alone).
    void SimulationStep();

    const TFittedShip& Ship() const { return ship_; }
    const TsimClock& Clock() const { return clock_; }
    const TSimulationTexts& Texts() const { return texts_; }
    double LastDrain() const { return lastDrain_; }
    // The longer explanation of the verdict (the "?" note).
    std::string Explanation() const;
    // By the game's rules: the capacitor run of the modules set to repeat, which the verdict reads.
    const std::optional<TCapacitorRun>& Run() const { return run_; }
    // The slots whose cycles the verdict counts, and those the auto-shutdown refused their last cycle.
    const std::vector<int>& Counted() const { return counted_; }
    std::vector<int> SwitchedOff() const;
    int RefusedCount() const { return refused_; }
    const std::deque<std::string>& Log() const { return log_; }
    // How many of the oldest rows the log in memory has given way.
    size_t DroppedLogRows() const { return droppedRows_; }
    // The log as the "Save simulation data" command writes it.
    std::string LogText() const;
    // The activated-modules list, with the remaining times of now.
    std::vector<TActiveRow> ActiveRows() const;
    TSlotOverlay Overlay(const TSlot& slot) const;
    // The remaining time of a cycle as whole seconds and the tenths digit.
    std::string RemainingText(const TSlot& slot) const;
    // The lasting drain of a repeating cycle, units per millisecond.
    double DrainRate(const TSlot& slot) const;
    // A module can run when it can be activated and the rules do not hold it online.
    bool CanActivate(const TSlot& slot) const;
    // The fit as the rules computed it for the moment (before the simulation starts, the fit's own),
    // and what they found for a slot's module and charge (none: nothing for what it holds now).
    const TFitResult& Moment() const;
    const TSlotResult* Computed(const TSlot& slot) const;
    TSlotValues Values(const TSlot& slot) const;
    // A slot's cycle.
    const TSlotCycle& Cycle(const TSlot& slot) const { return cycles_[static_cast<size_t>(slot.Index())]; }

private:
    bool Cycling(const TSlot& slot) const { return Cycle(slot).end > clock_.SimTime; }
    TSlotCycle& Cyc(const TSlot& slot) { return cycles_[static_cast<size_t>(slot.Index())]; }
    // The slots whose cycle runs.
    TSlotMask CyclingSlots() const;
    void StopCycle(TSlot& slot, bool abort);
    void CycleTick(TSlot& slot);
    void ActivateSlot(TSlot& slot, bool first);
    void ApplyCyclingModule(const TSlot& slot);

    // A capacitor booster by the game's rules: what it gives each cycle, its charges and reload.
    const TCapacitorUser* Booster(const TSlot& slot) const;
    // What a cycle gives the capacitor besides a booster's charge (a nosferatu against a target
    // that has capacitor to take), by the game's rules.
    double Gain(const TSlot& slot) const;
    void LogRow(const TSlot* slot, TLogRowType type);
    void RemoveRow(const TSlot& slot);
    void Tell(TSimulationEvent kind, const TSlot* slot = nullptr) { listeners.Notify({kind, slot}); }
    void Redraw(TSlot& slot) { TFitRunner::Redraw(fit_, slot); }
    // What the ship of a step is computed from; a step whose key is the last one's keeps the ship.
    struct TStepKey
    {
        std::array<const TModule*, kSlotCount * 2> items{};
        std::array<uint8_t, kSlotCount> states{};
        const TShip* type = nullptr;
        const TCharacter* character = nullptr;
        bool operator==(const TStepKey&) const = default;
    };
    TStepKey StepKey() const;

    TFit& fit_;
    TMessageSink* messages_;
    TFittedShip ship_;
    std::shared_ptr<const TFitResult> moment_;
    TsimClock clock_;
    TSimulationTexts texts_;
    double lastDrain_ = 0;
    std::deque<std::string> log_; // the header, then the newest rows
    size_t droppedRows_ = 0;
    std::function<void(std::string_view)> logSink_;
    std::vector<TActiveRow> activeRows_;
    // Slots whose cycle runs (their 10 ms tick is due).
    std::vector<TSlot*> timers_;
    int refused_ = 0;
    double lastPeriodic_ = 0; // simulated time of the last periodic row
    double pendingMs_ = 0;    // simulated time not yet run, below one tick
    int msSinceStep_ = 0;
    TStepKey lastKey_;
    std::string explanation_;
    std::optional<TCapacitorRun> run_;
    std::vector<int> counted_;
    // Slots the auto-shutdown refused the last cycle they asked for.
    std::array<bool, kSlotCount> refusedNow_{};
    std::array<TSlotCycle, kSlotCount> cycles_{};
    bool autoShutdown_ = true;
    // Repeating boosters waiting until their charge fits.
    std::array<bool, kSlotCount> waitingBooster_{};
    bool shipComputed_ = false;
    // Charges each slot has used since the simulation started (a booster reloads after its last).
    std::array<int, kSlotCount> shots_{};
};

} // namespace kh

#pragma once

#include "data/sim_clock.h"
#include "engine/fit.h"

#include <functional>
#include <string>
#include <vector>

namespace kh {

inline constexpr std::string_view kSelectShipFirst = "please select a ship first";
inline constexpr std::string_view kSimulationLogHeader = "time\ttype\tslotType\tslotNr\tmodID\tcap\tcharge\tvelocity";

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

// The capacitor simulation of a fit: its clock, the slot cycles, the 200 ms step and the log.
// The view drives it with timers: Tick on the clock every ms, CycleTick for every slot whose timer
// runs every 10 ms, Step every 200 ms.
class TSimulation
{
public:
    TSimulation(TFit& fit, const Clock& wall);

    TsimClock clock;
    bool logSwitch = true;
    double lastDrain = 0;
    std::vector<std::string> log;
    std::vector<TActiveRow> activeRows;
    // Slots whose 10 ms timer runs.
    std::vector<TSlot*> timers;
    int refused = 0;
    TSimulationTexts texts;
    std::function<void(std::string_view)> showMessage;

    // False (with the message) when no ship is active.
    bool StartSimulation();
    void StopSimulation();
    void SimulationStep();
    void Activate(TSlot& slot, bool first);
    void StopCycle(TSlot& slot, bool abort);
    void CycleTick(TSlot& slot);
    double DrainRate(const TSlot& slot);
    void ApplyCyclingModule(TSlot& slot);
    void LogRow(const TSlot* slot, int type);
    void ClearLog();
    // The log as the "Save simulation data" command writes it.
    std::string LogText() const;
    // The "new cap level" answer: a whole number of 0 or more sets the level; false otherwise.
    bool SetCapLevelAnswer(std::string_view answer);
    void SetAutoShutdown(bool on);
    TSlotOverlay Overlay(const TSlot& slot);
    // The remaining time of a cycle as whole seconds and the tenths digit.
    std::string RemainingText(const TSlot& slot) const;

    TShip& Ship() { return *fit_.simulationShip; }

private:
    bool Cycling(const TSlot& slot) const { return slot.CycleEnd > clock.SimTime; }
    void RemoveRow(const TSlot& slot);

    TFit& fit_;
    const Clock& wall_;
    double lastPeriodic_ = 0;
};

} // namespace kh

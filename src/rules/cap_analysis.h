#pragma once

#include "dogma/dogma_stats.h"
#include "rules/fitted_ship.h"

#include <optional>
#include <string>
#include <vector>

namespace kh {

// The capacitor level at which recharge and a drain of D units per second balance, or none.
std::optional<double> StableLevel(const TFittedShip& ship, double drain);
// The one-line verdict of the simulation tab.
std::string CapacitorVerdict(const TFittedShip& ship, double drain);
// The longer explanation of the note window.
std::string CapacitorExplanation(const TFittedShip& ship, double drain);

// The verdict and explanation of a capacitor run (the game's rules): the verdict's texts are the
// analysis's, the level the run's; the explanation names the modules counted and those the
// auto-shutdown switched off.
std::string CapacitorRunVerdict(const TCapacitorRun& run, bool anyCounted);
std::string CapacitorRunExplanation(const TCapacitorRun& run, const std::vector<std::string>& counted,
                                    const std::vector<std::string>& switchedOff);

// The recharge graph as data: the level curve (A), the recharge rate (B), the drain line (C).
struct TCapPlot
{
    std::vector<std::pair<double, double>> a, b, c;
    double leftMax = 0;
    double rightMin = 0;
    double rightMax = 0;
    double bottomMax = 0;
    std::string title;
};
TCapPlot PlotCapacitor(const TFittedShip& ship, double drain);

} // namespace kh

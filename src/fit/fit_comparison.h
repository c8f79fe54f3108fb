#pragma once

// Fits side by side: every number players compare, a row each with a value per fit, and what the
// fits hold differently (the modules of each rack, the charges, drones, implants and boosters),
// across ships too.

#include "fit/fit.h"

#include <string>
#include <vector>

namespace kh {

struct TComparedNumber
{
    std::string key;     // as the CLI's JSON names it
    std::string caption; // as a player reads it
    std::string unit;
    bool higherIsBetter = true;
    std::vector<double> values; // one per fit; unset where a fit has none
};

// One item one fit holds more or fewer of than another: how many each holds.
struct TComparedItem
{
    std::string where; // "high", "medium", "low", "rig", "charge", "drone", "implant", "booster", "subsystem"
    std::string item;
    std::vector<int> counts;
};

struct TFitComparison
{
    std::vector<std::string> names, ships;
    std::vector<TComparedNumber> numbers;
    std::vector<TComparedItem> differences; // only what the fits do not all hold alike
};

TFitComparison CompareFits(const std::vector<const TFit*>& fits);

} // namespace kh

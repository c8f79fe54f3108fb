/*
 * Works out whether a ship's capacitor holds against a steady drain, says so in a short verdict or
 * a longer explanation, and plots the recharge. The texts rest on one search: the recharge curve
 * is walked from its end towards its start in windows of one second, comparing what each window
 * gains with the drain. Times are in milliseconds and the drain is per second, so a window's gain
 * compares with it directly.
 */
#include "engine/cap_analysis.h"

#include "common/format.h"
#include "common/numbers.h"

#include <cmath>

namespace kh {

namespace {

double Gain(const TShip& s, double n)
{
    return s.CapAt(n) - s.CapAt(n - 1000);
}

// The first whole-second window from the top whose gain exceeds the drain, or none.
std::optional<double> StableWindow(const TShip& s, double drain)
{
    if (IsUnset(s.rechargeRate) || IsUnset(s.capacitorCapacity))
        return std::nullopt;
    // A recharge time of 254600 ms gives a start of 253600 and a first window ending at 253000.
    // Below one second the start is negative, so the loop does not run and there is no stable
    // window.
    const double start = RoundHalfEven(s.rechargeRate - 1000);
    double n = std::floor(start / 1000) * 1000; // the largest multiple of 1000 not above the start
    for (; n >= 0; n -= 1000)
        if (Gain(s, n) > drain)
            return n;
    return std::nullopt;
}

std::string Percent(double level, double capacity)
{
    return FormatFloat("0", level / capacity * 100);
}

} // namespace

std::optional<double> StableLevel(const TShip& s, double drain)
{
    auto n = StableWindow(s, drain);
    if (!n)
        return std::nullopt;
    // The level at the window's lower end, where the recharge still outpaces the drain.
    return s.CapAt(*n - 1000);
}

std::string CapacitorVerdict(const TShip& s, double drain)
{
    if (drain <= 0)
        return "no capacitor drain";
    auto level = StableLevel(s, drain);
    if (!level || !(s.capacitorCapacity > 0))
        return "capacitor will drain to 0";
    return Format("capacitor will stabilize around %s%s", Percent(*level, s.capacitorCapacity), "%");
}

std::string CapacitorExplanation(const TShip& s, double drain)
{
    if (drain <= 0)
        return "No (repeating) modules are currently draining your capacitor. Your capacitor will therefor not drain "
               "further (ie. return to 100%)";
    auto u = StableWindow(s, drain);
    if (!u || !(s.capacitorCapacity > 0))
        return "The combined capacitor drain of all activated modules is higher than the maximum rechargerate. This "
               "will result in your capacitor draining to (close to) 0%";
    const double stable = s.CapAt(*u - 1000);
    // Continues down from the stable window to the first one that gains less than the drain; the
    // level at that window's upper end is the least that still recovers. With a drain of 20 and
    // gains of 22 (stable), 21 and 19, it is the level at the top of the 19 window. If no window
    // falls short it stays 0.
    double lower = 0;
    for (double w = *u - 1000; w > 0; w -= 1000) {
        if (Gain(s, w) < drain) {
            lower = s.CapAt(w);
            break;
        }
    }
    const double c = s.capacitorCapacity;
    return Format("When starting with a capacitor level between %s and %s%s, your capacitor will stabilize around %s%s",
                  "100%", Percent(lower, c), "%", Percent(stable, c), "%") +
           "\n" +
           Format("Starting with a capacitor level lower than %s%s will drain your capacitor to %s", Percent(lower, c),
                  "%", "0%");
}

TCapPlot PlotCapacitor(const TShip& s, double drain)
{
    TCapPlot p;
    p.title = s.typeName;
    const double tau = s.rechargeRate;
    const double cap = s.capacitorCapacity;
    if (IsUnset(tau) || IsUnset(cap) || tau <= 0)
        return p;
    const double b = RoundHalfEven(tau);
    double previous = 0;
    double largest = 0;
    // A point every 100 ms, and one at the recharge time itself when that is a whole number of
    // milliseconds off the 100 ms grid (it is then the last one, as b is tau rounded).
    const auto point = [&](double i) {
        const double level = s.CapAt(i);
        const double x = RoundHalfEven(i / 1000);
        p.a.push_back({x, level});
        // Levels are 100 ms apart, so ten times the difference is the gain per second. The extra
        // point at the recharge time may follow a shorter step, but both checks below leave its
        // rate out: at 250050 ms it adds a level and no rate.
        const double rate = (level - previous) * 10;
        if (i < b)
            p.b.push_back({x, rate});
        if (i < tau)
            largest = std::max(largest, rate);
        previous = level;
    };
    for (double i = 0; i <= b; i += 100)
        point(i);
    if (tau == b && std::fmod(b, 100) != 0)
        point(b);
    p.c = {{0, drain}, {tau / 1000, drain}};
    p.leftMax = cap * 1.05;
    p.rightMin = 0;
    p.rightMax = std::max(drain, largest) * 1.05;
    p.bottomMax = tau / 1000;
    return p;
}

} // namespace kh

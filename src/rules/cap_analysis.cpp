#include "rules/cap_analysis.h"

#include "common/format.h"
#include "common/numbers.h"

#include <cmath>

namespace kh {

namespace {

double Gain(const TFittedShip& s, double n)
{
    return s.CapAt(n) - s.CapAt(n - 1000);
}

// The first whole-second window from the top whose gain exceeds the drain, or none, looking at
// every window in turn.
std::optional<double> StableWindowByScan(const TFittedShip& s, double top, double drain)
{
    for (double n = top; n >= 0; n -= 1000)
        if (Gain(s, n) > drain)
            return n;
    return std::nullopt;
}

// The same window without visiting every second. The gain of a window is the curve's slope
// c 5/tau sech(x) tanh(x) summed over it, which rises to its peak at x = asinh(1) and falls after:
// above the peak the gain falls window by window, so the first window from the top that gains more
// than the drain is found by halving; below it the gain falls window by window downwards, so if no
// window down to a little below the peak gains enough, none below does either.
std::optional<double> StableWindow(const TFittedShip& s, double drain)
{
    if (IsUnset(s.rechargeRate) || IsUnset(s.capacitorCapacity))
        return std::nullopt;
    const double start = RoundHalfEven(s.rechargeRate - 1000);
    const double top = std::floor(start / 1000) * 1000; // the largest multiple of 1000 not above the start
    const double tau = s.rechargeRate;
    if (!(tau > 0) || top < 64 * 1000)
        return StableWindowByScan(s, top, drain);
    // Windows [n - 1000, n] lying wholly above the peak by a window's margin: n >= above.
    const double peak = std::asinh(1.0) * tau / 5;
    const double above = std::ceil((peak + 2000) / 1000) * 1000;
    if (above + 8 * 1000 > top)
        return StableWindowByScan(s, top, drain);
    if (Gain(s, above) > drain) {
        if (Gain(s, top) > drain)
            return top;
        // Gain(lo) > drain >= Gain(hi) holds throughout.
        double lo = above;
        double hi = top;
        while (hi - lo > 1000) {
            const double mid = lo + std::floor((hi - lo) / 2000) * 1000;
            (Gain(s, mid) > drain ? lo : hi) = mid;
        }
        return lo;
    }
    // Nothing above: the windows around the peak, then the highest one below them, which gains
    // the most of those below.
    const double below = above - 6 * 1000;
    for (double n = above - 1000; n >= std::max(below, 0.0); n -= 1000)
        if (Gain(s, n) > drain)
            return n;
    return below - 1000 >= 0 && Gain(s, below - 1000) > drain ? StableWindowByScan(s, below - 1000, drain)
                                                              : std::nullopt;
}

// The game's curve gains 10 c/tau (u - u^2) a second (tau in seconds) at level c u^2: a drain it can match
// settles where the gain equals it, at the upper root (the lower one is the level below which the
// capacitor empties). None when the drain is above the peak gain, 2.5 c/tau at a quarter.
std::optional<std::pair<double, double>> GameCurveRoots(const TFittedShip& s, double drain)
{
    const double c = s.capacitorCapacity;
    const double tau = s.rechargeRate / 1000;
    if (IsUnset(c) || IsUnset(s.rechargeRate) || !(c > 0) || !(tau > 0))
        return std::nullopt;
    const double discriminant = 1 - 4 * drain * tau / (10 * c);
    if (discriminant < 0)
        return std::nullopt;
    const double upper = (1 + std::sqrt(discriminant)) / 2;
    const double lower = (1 - std::sqrt(discriminant)) / 2;
    return std::pair{c * upper * upper, c * lower * lower};
}

std::string Percent(double level, double capacity)
{
    return FormatFloat("0", level / capacity * 100);
}

} // namespace

std::optional<double> StableLevel(const TFittedShip& s, double drain)
{
    if (s.GameCapacitorCurve()) {
        const auto roots = GameCurveRoots(s, drain);
        return roots ? std::optional<double>(roots->first) : std::nullopt;
    }
    auto n = StableWindow(s, drain);
    if (!n)
        return std::nullopt;
    return s.CapAt(*n - 1000);
}

std::string CapacitorVerdict(const TFittedShip& s, double drain)
{
    if (drain <= 0)
        return "no capacitor drain";
    auto level = StableLevel(s, drain);
    if (!level || !(s.capacitorCapacity > 0))
        return "capacitor will drain to 0";
    return Format("capacitor will stabilize around %s%s", Percent(*level, s.capacitorCapacity), "%");
}

std::string CapacitorRunVerdict(const TCapacitorRun& run, bool anyCounted)
{
    // The run counts the modules that repeat: the verdict says so when none does.
    if (!anyCounted)
        return "no repeating module uses the capacitor";
    if (run.drainPerSecond <= 0)
        return "no capacitor drain";
    if (!run.stable)
        return "capacitor will drain to 0";
    return Format("capacitor will stabilize around %s%s", FormatFloat("0", run.stablePercent), "%");
}

std::string CapacitorRunExplanation(const TCapacitorRun& run, const std::vector<std::string>& counted,
                                    const std::vector<std::string>& switchedOff)
{
    std::string out;
    auto list = [](const std::vector<std::string>& names) {
        std::string s;
        for (const auto& n : names)
            s += (s.empty() ? "" : ", ") + n;
        return s;
    };
    if (counted.empty()) {
        out = "The verdict counts the modules that repeat, and none that uses the capacitor does (a module "
              "clicked once cycles once and is not counted). Right-click a module to make it repeat, or press "
              "\"Start all\" to start every module that uses the capacitor, repeating.";
    } else if (run.drainPerSecond <= 0) {
        out = Format("Counted: %s. They give the capacitor more than they take: it stays full.", list(counted));
    } else {
        out = Format("Counted, cycle by cycle from a full capacitor: %s.", list(counted));
        if (run.stable)
            out += Format("\nYour capacitor will stabilize around %s%s, between %s%s and %s%s as the modules cycle.",
                          FormatFloat("0", run.stablePercent), "%", FormatFloat("0", run.lowPercent), "%",
                          FormatFloat("0", run.highPercent), "%");
        else
            out += Format("\nYour capacitor will drain to 0 after %s seconds.", FormatFloat("0.0", run.lastsSeconds));
        out += run.formulaPercent
                   ? Format("\nAgainst the average drain of %s GJ/s, the game's recharge formula settles at %s%s.",
                            FormatFloat("0.00", run.drainPerSecond - run.gainPerSecond),
                            FormatFloat("0", *run.formulaPercent), "%")
                   : Format("\nThe average drain of %s GJ/s is above the capacitor's peak recharge.",
                            FormatFloat("0.00", run.drainPerSecond - run.gainPerSecond));
    }
    if (!switchedOff.empty())
        out += Format("\nSwitched off by the auto-shutdown: %s.", list(switchedOff));
    return out;
}

std::string CapacitorExplanation(const TFittedShip& s, double drain)
{
    if (drain <= 0)
        return "No (repeating) modules are currently draining your capacitor. Your capacitor will therefor not drain "
               "further (ie. return to 100%)";
    const auto roots = s.GameCapacitorCurve() ? GameCurveRoots(s, drain) : std::nullopt;
    auto u = s.GameCapacitorCurve() ? std::nullopt : StableWindow(s, drain);
    if ((!u && !roots) || !(s.capacitorCapacity > 0))
        return "The combined capacitor drain of all activated modules is higher than the maximum rechargerate. This "
               "will result in your capacitor draining to (close to) 0%";
    double stable = 0;
    double lower = 0;
    if (roots) {
        stable = roots->first;
        lower = roots->second;
    } else {
        stable = s.CapAt(*u - 1000);
        for (double w = *u - 1000; w > 0; w -= 1000) {
            if (Gain(s, w) < drain) {
                lower = s.CapAt(w);
                break;
            }
        }
    }
    const double c = s.capacitorCapacity;
    return Format("When starting with a capacitor level between %s and %s%s, your capacitor will stabilize around %s%s",
                  "100%", Percent(lower, c), "%", Percent(stable, c), "%") +
           "\n" +
           Format("Starting with a capacitor level lower than %s%s will drain your capacitor to %s", Percent(lower, c),
                  "%", "0%");
}

TCapPlot PlotCapacitor(const TFittedShip& s, double drain)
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

/*
 * Checks capacitor arithmetic against the recharge curve itself, read point by point through
 * CapAt(milliseconds). Bare ships with little more than a capacity and a recharge time in
 * milliseconds are enough, and no state passes between the tests. The first test goes from a level
 * back to a time on the curve, the second compares the stable-level search with a slow, obvious
 * one, and the last covers the texts and plot points built for a given drain per second.
 */
#include "common/messages.h"
#include "common/numbers.h"
#include "data/master.h"
#include "fit/fit_history.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "simulation/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kh {
namespace {

TEST(CapacitorCurve, SolvedLevelLandsOnTheSteppedMillisecond)
{
    // Nothing moves this clock during the test, so CapNow read straight after SetCapLevel must
    // equal the curve at CapT, with no recharge in between.
    ManualClock clock(45000.0);
    std::vector<double> taus = {1, 2, 3, 7, 999, 1000, 1001, 4567.5, 125000, 250000, 312345.7, 1e6, 9999999, 1e7};
    int checked = 0;
    for (double tau : taus) {
        TFittedShip s(clock.Now());
        s.capacitorCapacity = 1000;
        s.rechargeRate = tau;
        // CapT stays between 1 and one millisecond past the whole part of the recharge time: for
        // 4567.5 the limit is 4568. Levels the curve does not reach, such as 1010 of 1000, end at
        // that limit.
        const double limit = std::floor(tau) + 1;
        for (double level :
             {-10.0, 0.0, 1e-9, 0.5, 1.0, 29.3, 100.0, 293.0, 500.0, 777.7, 986.5, 999.0, 999.999, 1000.0, 1010.0}) {
            s.SetCapLevel(level, clock);
            const double i = s.CapT;
            ASSERT_GE(i, 1) << tau << " " << level;
            ASSERT_LE(i, limit) << tau << " " << level;
            if (level <= 0) {
                EXPECT_EQ(i, 1) << tau << " " << level;
            } else if (i < limit) {
                // The first millisecond that reaches the level.
                EXPECT_GE(s.CapAt(i), level) << tau << " " << level;
                // 1 is the lowest CapT, so there is no earlier millisecond to compare with.
                if (i > 1) {
                    EXPECT_LT(s.CapAt(i - 1), level) << tau << " " << level;
                }
            } else {
                // Only the limit: the level was never reached before it.
                if (limit > 1) {
                    EXPECT_LT(s.CapAt(limit - 1), level) << tau << " " << level;
                }
            }
            // The ship's level now is the curve's value there.
            EXPECT_DOUBLE_EQ(s.CapNow(clock), s.CapAt(i));
            ++checked;
        }
    }
    // 14 recharge times by 15 levels; a changed list needs a changed product.
    EXPECT_EQ(checked, 14 * 15);

    // With a recharge time of 0 the ship reads as empty, and setting a level does not alter that.
    TFittedShip dead(clock.Now());
    dead.capacitorCapacity = 300;
    dead.rechargeRate = 0;
    EXPECT_EQ(dead.CapNow(clock), 0);
    dead.SetCapLevel(150, clock);
    EXPECT_EQ(dead.CapNow(clock), 0);
}

TEST(CapacitorAnalysis, StableLevelMatchesTheWindowByWindowWalk)
{
    int compared = 0;
    for (double tau : {900.0, 63999.0, 75000.0, 250000.0, 312345.7, 1125000.0, 2999999.0}) {
        for (double cap : {1.0, 250.0, 5625.0}) {
            TFittedShip s(0.0);
            s.capacitorCapacity = cap;
            s.rechargeRate = tau;
            auto gain = [&](double n) { return s.CapAt(n) - s.CapAt(n - 1000); };
            // End of the last whole-second window, in ms: 312345.7 gives 311346 after rounding,
            // then 311000. For 900 it is -1000, so the walk below finds no window, whatever the
            // drain.
            const double top = std::floor(RoundHalfEven(tau - 1000) / 1000) * 1000;
            auto walk = [&](double drain) -> std::optional<double> {
                // The comparison is strict: a window whose gain equals the drain does not hold it,
                // and the walk goes on to a lower one. The answer is the level at the window's
                // start.
                for (double n = top; n >= 0; n -= 1000)
                    if (gain(n) > drain)
                        return s.CapAt(n - 1000);
                return std::nullopt;
            };
            std::vector<double> drains = {-1, 0, 1e300};
            const int windows = static_cast<int>(top / 1000);
            // Long recharges are sampled: 2999999 has 2998 windows and takes one in 19, while
            // 250000 has 249 and takes them all.
            const int stride = std::max(1, windows / 150);
            for (int w = 0; w <= windows; ++w) {
                // Every window near the top and the peak, a sample elsewhere.
                const double n = w * 1000.0;
                // The gain per window peaks at asinh(1) * tau / 5, about 44 s for a 250 s
                // recharge.
                const bool nearPeak = std::abs(n - std::asinh(1.0) * tau / 5) < 12000;
                if (w % stride != 0 && !nearPeak && w < windows - 12)
                    continue;
                const double g = gain(n);
                // Neighbouring doubles on both sides of the gain catch a search that is off by one
                // window or blurs the strict comparison.
                drains.insert(drains.end(), {g, std::nextafter(g, 0.0), std::nextafter(g, 1e300), g * 0.999});
            }
            for (double drain : drains) {
                ASSERT_EQ(StableLevel(s, drain), walk(drain)) << "tau " << tau << " cap " << cap << " drain " << drain;
                ++compared;
            }
        }
    }
    // Guards against the sampling above skipping so much that the test proves little.
    EXPECT_GT(compared, 5000);
}

TEST(CapacitorAnalysis, VerdictsExplanationsAndPlot)
{
    TFittedShip s(0.0);
    s.typeName = "Test";
    s.capacitorCapacity = 1000;
    s.rechargeRate = 250000;
    EXPECT_EQ(CapacitorVerdict(s, 0), "no capacitor drain");
    // A drain of 5/s against a curve of 1000 in 250 s balances where a second gains 5: about 73 %.
    auto level = StableLevel(s, 5);
    ASSERT_TRUE(level.has_value());
    EXPECT_NEAR(*level, 730, 5);
    EXPECT_EQ(CapacitorVerdict(s, 5), "capacitor will stabilize around 73%");
    // The curve gains at most about 10 a second, so 11 cannot be balanced at any level.
    EXPECT_EQ(CapacitorVerdict(s, 11), "capacitor will drain to 0");
    const std::string ex = CapacitorExplanation(s, 5);
    EXPECT_EQ(ex.rfind("When starting with a capacitor level between 100% and ", 0), 0u);
    EXPECT_NE(ex.find("\nStarting with a capacitor level lower than "), std::string::npos);
    TFittedShip quick(0.0);
    quick.capacitorCapacity = 1000;
    quick.rechargeRate = 900;
    // A 900 ms recharge holds no whole-second window, so even a tiny drain counts as unstable.
    EXPECT_EQ(CapacitorVerdict(quick, 0.1), "capacitor will drain to 0");

    TCapPlot p = PlotCapacitor(s, 5);
    EXPECT_EQ(p.title, "Test");
    // 250000 ms in steps of 100, both ends included.
    ASSERT_EQ(p.a.size(), 2501u);
    EXPECT_EQ(p.a[15].first, 2); // 1500 ms rounds to 2 s (ties to even)
    EXPECT_EQ(p.a[25].first, 2); // 2500 ms too
    EXPECT_EQ(p.b.size(), 2500u);
    EXPECT_EQ(p.c, (std::vector<std::pair<double, double>>{{0, 5}, {250, 5}}));
    EXPECT_DOUBLE_EQ(p.leftMax, 1050);
    EXPECT_NEAR(p.rightMax, 10 * 1.05, 0.01);
    EXPECT_EQ(p.bottomMax, 250);

    // Points fall every 100 ms, plus one at a whole-millisecond recharge time off that grid.
    const struct
    {
        double rechargeRate;
        size_t levels, rates;
    } grids[] = {{1300, 14, 13}, {1234, 14, 13}, {1234.4, 13, 13}, {1234.6, 13, 13}, {99, 2, 1}};
    for (const auto& g : grids) {
        TFittedShip t(0.0);
        t.capacitorCapacity = 1000;
        t.rechargeRate = g.rechargeRate;
        const TCapPlot q = PlotCapacitor(t, 0);
        EXPECT_EQ(q.a.size(), g.levels) << g.rechargeRate;
        EXPECT_EQ(q.b.size(), g.rates) << g.rechargeRate;
        // The last point lies at the recharge time for 1234 and 99, otherwise on the 100 ms grid:
        // 1234.4 has 13 levels and ends at 1200.
        EXPECT_DOUBLE_EQ(
            q.a.back().second,
            t.CapAt(g.rechargeRate == 1234 || g.rechargeRate == 99 ? g.rechargeRate : 100.0 * (g.levels - 1)))
            << g.rechargeRate;
    }
}

} // namespace
} // namespace kh

#pragma once

#include "common/datetime.h"
#include "data/ship.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kh {

// The simulation clock: simulated time since the last reset. The simulation moves it on; the
// capacitor of the simulation ship follows it.
class TsimClock final : public TCurveClock
{
public:
    double SimTime = 0; // days
    double Factor = 1.0;
    bool running = false;

    void Reset()
    {
        elapsedMs_ = 0;
        SimTime = 0;
    }
    void Stop()
    {
        running = false;
        Reset();
    }
    void Start()
    {
        if (!running) {
            Reset();
            running = true;
        }
    }
    // Moves a running clock on by whole milliseconds of simulated time.
    void Advance(int64_t ms)
    {
        if (!running)
            return;
        elapsedMs_ += ms;
        SimTime = static_cast<double>(elapsedMs_) / kMsPerDay;
    }
    double CurveClockNow() const override { return SimTime; }

    // The time-factor control: positions 1..6, their tick labels and factors.
    static constexpr int kFirstPosition = 1;
    static constexpr int kLastPosition = 6;
    static constexpr int kDefaultPosition = 2;
    static double FactorOfPosition(int position)
    {
        return position >= kFirstPosition && position <= kLastPosition ? kFactors[position - 1] : 1.0;
    }
    static std::string_view LabelOfPosition(int position)
    {
        return position >= kFirstPosition && position <= kLastPosition ? kLabels[position - 1] : "1";
    }

private:
    static constexpr std::array<double, 6> kFactors = {0.5, 1.0, 2.0, 5.0, 10.0, 50.0};
    static constexpr std::array<std::string_view, 6> kLabels = {"0.5", "1", "2", "5", "10", "50"};
    int64_t elapsedMs_ = 0;
};

} // namespace kh

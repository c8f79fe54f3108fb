#pragma once

#include "common/clock.h"

namespace kh {

// The simulation clock: simulated time since the last reset, advanced by ticks from the wall
// clock times a factor. Its 1 ms timer belongs to the view; `running` says whether it runs.
class TsimClock
{
public:
    explicit TsimClock(const Clock& wall) : wall_(wall) { Reset(); }

    double SimTime = 0;  // days
    double LastReal = 0; // wall-clock date-time of the last update
    double Factor = 1.0;
    bool running = false;
    int interval = 1;

    // Sets the timer interval, factor 1.0, resets and starts.
    void Create(int intervalMs)
    {
        interval = intervalMs;
        Factor = 1.0;
        Reset();
        running = true;
    }
    void Tick()
    {
        const double now = wall_.Now();
        SimTime += (now - LastReal) * Factor;
        LastReal = now;
    }
    void Reset()
    {
        SimTime = 0;
        LastReal = wall_.Now();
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

    // The factors of the time-factor control's positions 1..6.
    static double FactorOfPosition(int position)
    {
        static const double kFactors[] = {0.5, 1.0, 2.0, 5.0, 10.0, 50.0};
        return position >= 1 && position <= 6 ? kFactors[position - 1] : 1.0;
    }

private:
    const Clock& wall_;
};

} // namespace kh

#pragma once

#include "common/datetime.h"

namespace kh {

// The wall clock. Everything that needs "now" gets a Clock handed in, so tests and the
// headless simulation can run time as they please.
class Clock
{
public:
    virtual ~Clock() = default;
    // Local date-time now, with millisecond resolution or better.
    virtual TDateTime Now() const = 0;
};

class SystemClock final : public Clock
{
public:
    TDateTime Now() const override;
    // The process-wide system clock.
    static SystemClock& Instance();
};

// A clock that only moves when told to.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(TDateTime start = 45000.0) : now_(start) {}
    TDateTime Now() const override { return now_; }
    void Set(TDateTime t) { now_ = t; }
    void AdvanceMs(double ms) { now_ += ms / kMsPerDay; }

private:
    TDateTime now_;
};

} // namespace kh

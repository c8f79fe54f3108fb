/*
 * Reads the system time as fractional Unix seconds, keeping parts of a second, and converts it to
 * local time.
 */
#include "common/clock.h"

#include <chrono>

namespace kh {

TDateTime SystemClock::Now() const
{
    using namespace std::chrono;
    double unixSeconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return UnixToLocalDateTime(unixSeconds);
}

SystemClock& SystemClock::Instance()
{
    static SystemClock clock;
    return clock;
}

} // namespace kh

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kh {

// A date-time is a count of days since 1899-12-30 00:00 with the time of day as the fraction,
// in local time unless said otherwise. 0 stands for "no date".
using TDateTime = double;

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kMsPerDay = 86400000.0;

struct DateTimeParts
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
// False (and `out` untouched) when the parts do not form a valid date and time.
bool TryEncodeDateTime(const DateTimeParts& parts, TDateTime& out);
DateTimeParts DecodeDateTime(TDateTime dt);

// "YYYYMMDDHHNNSS"; a date-time that is not positive gives "0".
std::string FormatCompactDateTime(TDateTime dt);
// Reads exactly 14 digits forming a valid date and time; anything else gives 0.
TDateTime ParseCompactDateTime(std::string_view text);

// Delphi-style date-time pattern: yyyy, yy, mm (month), dd, hh, nn (minute), ss, zzz; other
// characters are printed as they stand.
std::string FormatDateTime(std::string_view pattern, TDateTime dt);

// Whole days plus the time of day for a number of seconds.
TDateTime SecondsToDateTime(double seconds);

// Local offset from UTC in seconds now, daylight saving included when in effect.
int UtcOffsetSeconds();

// Unix time (seconds since 1970 UTC) to a local date-time and back.
TDateTime UnixToLocalDateTime(double unixSeconds);
double LocalDateTimeToUnix(TDateTime dt);

// The file's last-write date-time, 0 when the file does not exist.
TDateTime GetFileDate(const std::filesystem::path& path);

} // namespace kh

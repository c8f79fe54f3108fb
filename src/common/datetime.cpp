#include "common/datetime.h"

#include <cmath>
#include <ctime>
#include <sys/stat.h>

namespace kh {

namespace {

constexpr int64_t kUnixEpochDays = 25569; // 1970-01-01 as a day count since 1899-12-30

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

void Pad(std::string& out, int64_t v, int width)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (v < 0)
        out.push_back('-');
    if (static_cast<int>(s.size()) < width)
        out.append(static_cast<size_t>(width) - s.size(), '0');
    out += s;
}

} // namespace

bool IsValidDate(int year, int month, int day)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    int dim = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    return day <= dim;
}

bool TryEncodeDateTime(const DateTimeParts& p, TDateTime& out)
{
    if (!IsValidDate(p.year, p.month, p.day))
        return false;
    if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59 ||
        p.millisecond < 0 || p.millisecond > 999)
        return false;
    double days = static_cast<double>(
        DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) + kUnixEpochDays);
    double frac = (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) / kMsPerDay;
    // Days before 1899-12-30 count down while the time of day still counts up (Delphi's rule).
    out = days >= 0 ? days + frac : days - frac;
    return true;
}

DateTimeParts DecodeDateTime(TDateTime dt)
{
    DateTimeParts p;
    if (!std::isfinite(dt))
        return p;
    double whole = std::trunc(dt);
    double frac = std::fabs(dt - whole);
    int64_t ms = static_cast<int64_t>(std::llround(frac * kMsPerDay));
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += dt >= 0 ? 1 : -1;
    }
    CivilFromDays(days - kUnixEpochDays, p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

std::string FormatCompactDateTime(TDateTime dt)
{
    if (!(dt > 0))
        return "0";
    DateTimeParts p = DecodeDateTime(dt);
    std::string out;
    Pad(out, p.year, 4);
    Pad(out, p.month, 2);
    Pad(out, p.day, 2);
    Pad(out, p.hour, 2);
    Pad(out, p.minute, 2);
    Pad(out, p.second, 2);
    return out;
}

TDateTime ParseCompactDateTime(std::string_view t)
{
    if (t.size() != 14)
        return 0;
    for (char c : t)
        if (c < '0' || c > '9')
            return 0;
    auto num = [&](size_t pos, size_t len) {
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    DateTimeParts p{num(0, 4), num(4, 2), num(6, 2), num(8, 2), num(10, 2), num(12, 2), 0};
    TDateTime dt = 0;
    if (!TryEncodeDateTime(p, dt))
        return 0;
    return dt;
}

std::string FormatDateTime(std::string_view pat, TDateTime dt)
{
    DateTimeParts p = DecodeDateTime(dt);
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < pat.size() && (pat[i + n] == c || pat[i + n] == c - 'a' + 'A'))
            ++n;
        return n;
    };
    while (i < pat.size()) {
        char c = static_cast<char>(pat[i] | 0x20);
        size_t n = (c >= 'a' && c <= 'z') ? run(c) : 0;
        if (c == 'y' && n >= 3) {
            Pad(out, p.year, 4);
        } else if (c == 'y' && n > 0) {
            Pad(out, p.year % 100, 2);
        } else if (c == 'm' && n > 0) {
            Pad(out, p.month, n >= 2 ? 2 : 1);
        } else if (c == 'd' && n > 0) {
            Pad(out, p.day, n >= 2 ? 2 : 1);
        } else if (c == 'h' && n > 0) {
            Pad(out, p.hour, n >= 2 ? 2 : 1);
        } else if (c == 'n' && n > 0) {
            Pad(out, p.minute, n >= 2 ? 2 : 1);
        } else if (c == 's' && n > 0) {
            Pad(out, p.second, n >= 2 ? 2 : 1);
        } else if (c == 'z' && n > 0) {
            Pad(out, p.millisecond, n >= 3 ? 3 : 1);
        } else {
            out.push_back(pat[i]);
            n = 1;
        }
        i += n;
    }
    return out;
}

TDateTime SecondsToDateTime(double seconds)
{
    return seconds / kSecondsPerDay;
}

namespace {

int OffsetAt(std::time_t t)
{
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &t);
    std::tm utc{};
    gmtime_s(&utc, &t);
    utc.tm_isdst = local.tm_isdst;
    return static_cast<int>(std::difftime(std::mktime(&local), std::mktime(&utc)));
#else
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
#endif
}

} // namespace

int UtcOffsetSeconds()
{
    return OffsetAt(std::time(nullptr));
}

TDateTime UnixToLocalDateTime(double unixSeconds)
{
    double local = unixSeconds + OffsetAt(static_cast<std::time_t>(std::floor(unixSeconds)));
    return kUnixEpochDays + local / kSecondsPerDay;
}

double LocalDateTimeToUnix(TDateTime dt)
{
    double localSeconds = (dt - kUnixEpochDays) * kSecondsPerDay;
    // The offset belongs to the UTC instant; one correction step is exact outside the hour
    // that a daylight-saving change repeats or skips.
    double guess = localSeconds - OffsetAt(static_cast<std::time_t>(std::floor(localSeconds)));
    return localSeconds - OffsetAt(static_cast<std::time_t>(std::floor(guess)));
}

TDateTime GetFileDate(const std::filesystem::path& path)
{
    struct stat st
    {};
    if (::stat(path.string().c_str(), &st) != 0)
        return 0;
#if defined(__APPLE__)
    double secs = st.st_mtimespec.tv_sec + st.st_mtimespec.tv_nsec / 1e9;
#elif defined(_WIN32)
    double secs = static_cast<double>(st.st_mtime);
#else
    double secs = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
#endif
    return UnixToLocalDateTime(secs);
}

} // namespace kh

#include "common/clock.h"
#include "common/datetime.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <utime.h>

namespace kh {
namespace {

TDateTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    TDateTime dt = 0;
    EXPECT_TRUE(TryEncodeDateTime({y, mo, d, h, mi, s, ms}, dt));
    return dt;
}

// Sets the process time zone for one test.
class TimeZone
{
public:
    explicit TimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (old_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", old_.c_str(), 1);
        tzset();
    }

private:
    std::string old_;
};

TEST(DateTime, DayNumbersFollowTheDelphiEpoch)
{
    EXPECT_EQ(Make(1899, 12, 30), 0);
    EXPECT_EQ(Make(2000, 1, 1), 36526);
    EXPECT_DOUBLE_EQ(Make(2000, 1, 1, 12), 36526.5);
    DateTimeParts p = DecodeDateTime(Make(2008, 2, 29, 23, 59, 58, 999));
    EXPECT_EQ(p.year, 2008);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 58);
    EXPECT_EQ(p.millisecond, 999);
    TDateTime dummy = 0;
    EXPECT_FALSE(TryEncodeDateTime({2007, 2, 29, 0, 0, 0, 0}, dummy));
    EXPECT_FALSE(TryEncodeDateTime({2007, 1, 1, 24, 0, 0, 0}, dummy));
}

TEST(CompactDateTime, RoundTripAndRejects)
{
    TDateTime dt = Make(2007, 12, 31, 23, 59, 59);
    EXPECT_EQ(FormatCompactDateTime(dt), "20071231235959");
    EXPECT_EQ(ParseCompactDateTime("20071231235959"), dt);
    EXPECT_EQ(FormatCompactDateTime(0), "0");
    EXPECT_EQ(FormatCompactDateTime(-5), "0");
    for (const char* bad : {"", "0", "-1", "2007123123595", "200712312359590", "2007123123595a", "20070230000000",
                            "20071301000000", "20071231240000", " 0071231235959"})
        EXPECT_EQ(ParseCompactDateTime(bad), 0) << bad;
}

TEST(DateTime, FormatPatterns)
{
    TDateTime dt = Make(2006, 3, 4, 5, 6, 7, 89);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", dt), "04/03/2006 05:06:07");
    EXPECT_EQ(FormatDateTime("ss.zzz", SecondsToDateTime(12.345)), "12.345");
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", SecondsToDateTime(3723.004)), "01:02:03.004");
}

TEST(DateTime, SecondsToDateTimeIsDaysPlusTimeOfDay)
{
    TDateTime dt = SecondsToDateTime(90061); // 1 day, 1 hour, 1 minute, 1 second
    DateTimeParts p = DecodeDateTime(dt);
    EXPECT_EQ(static_cast<int>(dt), 1);
    EXPECT_EQ(p.hour, 1);
    EXPECT_EQ(p.minute, 1);
    EXPECT_EQ(p.second, 1);
}

TEST(DateTime, UtcOffsetFollowsTheTimeZone)
{
    {
        TimeZone tz("UTC0");
        EXPECT_EQ(UtcOffsetSeconds(), 0);
    }
    {
        TimeZone tz("XST-5:30");
        EXPECT_EQ(UtcOffsetSeconds(), 5 * 3600 + 1800);
    }
    {
        // Daylight saving all year long: the offset includes it.
        TimeZone tz("AAA-1BBB,J1/0,J365/25");
        EXPECT_EQ(UtcOffsetSeconds(), 7200);
    }
}

TEST(DateTime, FileDateIsLocalLastWriteTime)
{
    TimeZone tz("XST-2");
    test::TempDir dir;
    auto file = dir.Write("f.txt", "x");
    // 2001-09-09 01:46:40 UTC
    utimbuf times{1000000000, 1000000000};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    EXPECT_EQ(FormatCompactDateTime(GetFileDate(file)), "20010909034640");
    EXPECT_EQ(GetFileDate(dir / "missing.txt"), 0);
    EXPECT_NEAR(LocalDateTimeToUnix(GetFileDate(file)), 1000000000.0, 1e-3);
}

TEST(Clock, ManualClockMovesOnlyWhenTold)
{
    ManualClock clock(100.0);
    EXPECT_EQ(clock.Now(), 100.0);
    clock.AdvanceMs(86400000.0 / 2);
    EXPECT_DOUBLE_EQ(clock.Now(), 100.5);
    TDateTime a = SystemClock::Instance().Now();
    EXPECT_GT(a, Make(2020, 1, 1));
}

} // namespace
} // namespace kh

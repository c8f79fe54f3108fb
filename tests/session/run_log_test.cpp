/*
 * Checks that the run log puts its newest line first and replaces whatever the file held, with a
 * hand-set clock making the time stamps exact.
 */
#include "session/recorder.h"
#include "session/run_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

namespace fs = std::filesystem;
using test::Recorder;

TEST(RunLog, NewestFirstAndRewrittenEachLine)
{
    test::TempDir dir;
    ManualClock clock;
    TDateTime t = 0;
    ASSERT_TRUE(TryEncodeDateTime({2026, 12, 16, 7, 0, 0, 0}, t));
    clock.Set(t);
    TRunLog log(dir / "keelhaven.log", clock);
    // Written after the log is constructed, so its absence at the end is down to WriteLog.
    dir.Write("keelhaven.log", "old run\n");
    EXPECT_TRUE(log.WriteLog("master load in 00.010"));
    clock.AdvanceMs(1000);
    EXPECT_TRUE(log.WriteLog("modules load in 00.020"));
    EXPECT_EQ(test::ReadAll(dir / "keelhaven.log"),
              "20261216070001 modules load in 00.020\n20261216070000 master load in 00.010\n");
}

} // namespace
} // namespace kh

#include "common/ini_file.h"
#include "session/app_config.h"
#include "session/recorder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

namespace fs = std::filesystem;
using test::Recorder;

TEST(Config, FirstRunDefaults)
{
    TIniFile empty;
    TAppConfig c;
    c.Read(empty, 1920, 1080);
    EXPECT_EQ(c.rosterkeepPath, "--");
    EXPECT_TRUE(c.simulationLog);
    EXPECT_TRUE(c.loadKitOnStartup);
    EXPECT_EQ(c.modulesTreeHeight, 133);
    EXPECT_TRUE(c.showPortraits);
    EXPECT_EQ(c.shipCompare, (TWindowRect{192, 108, 1536, 864}));
    EXPECT_EQ(c.modCompare, c.shipCompare);
    TWindowPlacement p = ReadWindowPlacement(empty);
    EXPECT_TRUE(p.centred);
    EXPECT_EQ(p.rect.width, 800);
    EXPECT_EQ(p.rect.height, 800);
    EXPECT_TRUE(p.maximized);
    // Halves round to even: 0.8 * 1001 = 800.8 -> 801, (1001 - 801) / 2 = 100.
    c.Read(empty, 1001, 11);
    EXPECT_EQ(c.shipCompare, (TWindowRect{100, 1, 801, 9}));
}

TEST(Config, WriteKeepsWhatItDoesNotOwn)
{
    TIniFile ini = TIniFile::FromText("[Qor Integration]\nRosterkeep=C:\\rk\\rk.exe\n[layout]\nleft=5\nwidth=900\n"
                                      "top=6\nheight=700\nwindowstate=normal\nshipCompareLeft=1\n[system]\n"
                                      "skillListPassphrase=secret\n");
    TAppConfig c;
    c.Read(ini, 1000, 1000);
    EXPECT_EQ(c.shipCompare.left, 1);
    TWindowPlacement p = ReadWindowPlacement(ini);
    EXPECT_FALSE(p.centred);
    EXPECT_FALSE(p.maximized);
    EXPECT_EQ(p.rect, (TWindowRect{5, 6, 900, 700}));
    c.modulesShowAll = true;
    c.Write(ini, true, {1, 2, 3, 4});
    EXPECT_EQ(ini.ReadString("layout", "windowstate", ""), "maximized");
    EXPECT_EQ(ini.ReadInteger("layout", "left", 0), 5); // old geometry stays when maximised
    EXPECT_TRUE(ini.ReadBool("preferences", "modulesShowAll", false));
    EXPECT_EQ(ini.ReadString("Qor Integration", "Rosterkeep", ""), "C:\\rk\\rk.exe");
    EXPECT_EQ(ini.ReadString("system", "skillListPassphrase", ""), "secret");
    c.Write(ini, false, {10, 20, 300, 400});
    EXPECT_EQ(ini.ReadString("layout", "windowstate", ""), "normal");
    EXPECT_EQ(ReadWindowPlacement(ini).rect, (TWindowRect{10, 20, 300, 400}));
}

} // namespace
} // namespace kh

// The game data in use: the bundled, or an update kept in the user's folder, chosen by name for the
// next start; what is no export is refused with why before any converter runs.
#include "common/app_paths.h"
#include "session/game_data_update.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kh {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(GameDataUpdate, AnUpdateKeptIsUsedByNameAndTheBundledAgain)
{
    test::TempDir program;
    fs::create_directories(program / "data");
    const AppPaths before(program.Path());
    EXPECT_EQ(before.DataDir(), program / "data");
    EXPECT_EQ(before.GameDataInUse(), "");
    // A whole update and one that lacks its rules table.
    for (const char* file : {"dogma.bin", "modules.pak", "ships.pak"})
        Touch(program / "game-data" / "127.1" / "data" / file);
    Touch(program / "game-data" / "broken" / "data" / "modules.pak");
    EXPECT_EQ(GameDataUpdates(before), std::vector<std::string>{"127.1"});

    std::string why;
    ASSERT_TRUE(UseGameData(before, "127.1", &why)) << why;
    const AppPaths after(program.Path());
    EXPECT_EQ(after.DataDir(), program / "game-data" / "127.1" / "data");
    EXPECT_EQ(after.GameDataInUse(), "127.1");
    ASSERT_TRUE(UseGameData(after, "bundled", &why));
    EXPECT_EQ(AppPaths(program.Path()).DataDir(), program / "data");

    // No name that is no update kept, or that leaves the folder, is taken; a hand-written choice
    // of such a name is passed over.
    for (const char* name : {"broken", "../127.1", ".work", "", "nosuch"}) {
        EXPECT_FALSE(UseGameData(after, name, &why)) << name;
        EXPECT_NE(why.find("no game data"), std::string::npos) << why;
    }
    std::ofstream(program / "game-data" / "in-use") << "../../etc\n";
    EXPECT_EQ(AppPaths(program.Path()).DataDir(), program / "data");
}

TEST(GameDataUpdate, WhatIsNoExportIsRefusedWithWhy)
{
    test::TempDir program;
    fs::create_directories(program / "data");
    const AppPaths paths(program.Path());
    std::vector<std::string> steps;
    auto say = [&](const std::string& step) { steps.push_back(step); };
    // Without the converters beside the program, nothing runs.
    TGameDataUpdate u = UpdateGameData(paths, program.Path(), {}, say);
    EXPECT_FALSE(u.ok);
    EXPECT_NE(u.why.find("data converters are not beside the program"), std::string::npos) << u.why;
    // With them: a folder without an export, a file that is not there, a name that cannot be one.
    fs::create_directories(program / "tools");
    for (const char* script : {"sde_extract.py", "make_skills.py", "make_whole_game.py", "make_dogma.py"})
        fs::copy_file(fs::path(KH_SOURCE_DIR) / "tools" / script, program / "tools" / script);
    struct TCase
    {
        fs::path source;
        std::string name;
        std::string why;
    };
    const std::vector<TCase> cases = {
        {program / "data", "", "no static data export in it"},
        {program / "nothing.zip", "", "no such file or folder"},
        {program / "data", "../out", "cannot name data"},
    };
    for (const TCase& c : cases) {
        u = UpdateGameData(paths, c.source, c.name, say);
        EXPECT_FALSE(u.ok);
        EXPECT_NE(u.why.find(c.why), std::string::npos) << u.why;
    }
    EXPECT_TRUE(steps.empty());                                // no converter ran
    EXPECT_FALSE(fs::exists(program / "game-data" / ".work")); // nothing left behind
    EXPECT_EQ(AppPaths(program.Path()).DataDir(), program / "data");
}

} // namespace
} // namespace kh

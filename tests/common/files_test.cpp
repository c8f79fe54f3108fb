#include "common/app_paths.h"
#include "common/file_io.h"
#include "common/registry.h"
#include "common/version.h"
#include "common/version_info.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <regex>

#include <cstdlib>

namespace kh {
namespace {

namespace fs = std::filesystem;

TEST(WriteFileAtomic, WritesAndReplacesLeavingNoTemporaryFile)
{
    test::TempDir dir;
    auto file = dir / "config.dat";
    ASSERT_TRUE(WriteFileAtomic(file, "first"));
    ASSERT_TRUE(WriteFileAtomic(file, std::string("second\0with nul", 15)));
    EXPECT_EQ(test::ReadAll(file), std::string("second\0with nul", 15));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomic, FailureLeavesTheTargetAndReportsIt)
{
    test::TempDir dir;
    std::string why;
    EXPECT_FALSE(WriteFileAtomic(dir / "no" / "such" / "folder.txt", "x", &why));
    EXPECT_NE(why.find("folder.txt"), std::string::npos);
    // A folder in the way cannot be replaced by a file; it stays as it was.
    fs::create_directories(dir / "taken" / "inner");
    EXPECT_FALSE(WriteFileAtomic(dir / "taken", "x", &why));
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inner"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(ReadFileBytes, MissingOrFolderGivesNothing)
{
    test::TempDir dir;
    EXPECT_FALSE(ReadFileBytes(dir / "missing").has_value());
    EXPECT_FALSE(ReadFileBytes(dir.Path()).has_value());
    EXPECT_EQ(ReadFileBytes(dir.Write("e", "")).value(), "");
}

class CountingRegistry final : public Registry
{
public:
    std::optional<std::string> Read(std::string_view, std::string_view) override { return value; }
    bool Write(std::string_view, std::string_view, std::string_view v, std::string*) override
    {
        ++writes;
        value = std::string(v);
        return true;
    }
    std::optional<std::string> value;
    int writes = 0;
};

TEST(Registry, WritesOnlyWhenTheValueDiffers)
{
    CountingRegistry reg;
    EXPECT_EQ(ReadRegistryString(reg, "Software\\Tarnwick\\Keelhaven", "Version"), "");
    WriteRegistryString(reg, "Software\\Tarnwick\\Keelhaven", "Version", "1.0");
    WriteRegistryString(reg, "Software\\Tarnwick\\Keelhaven", "Version", "1.0");
    EXPECT_EQ(reg.writes, 1);
    WriteRegistryString(reg, "Software\\Tarnwick\\Keelhaven", "Version", "1.1");
    EXPECT_EQ(reg.writes, 2);
}

TEST(Registry, IniStandInKeepsOneSectionPerKey)
{
    test::TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(TIniRegistry::DefaultFile(), dir / "Tarnwick" / "registry.ini");
    auto reg = CreateSystemRegistry();
    EXPECT_EQ(ReadRegistryString(*reg, "Software\\Tarnwick\\Rosterkeep", "Application"), "");
    WriteRegistryString(*reg, "Software\\Tarnwick\\Rosterkeep", "Application", "C:\\Games\\rk.exe");
    WriteRegistryString(*reg, "Software\\Tarnwick\\Keelhaven", "Version", "0.1");
    EXPECT_EQ(ReadRegistryString(*reg, "software\\tarnwick\\rosterkeep", "application"), "C:\\Games\\rk.exe");
    EXPECT_EQ(test::ReadAll(dir / "Tarnwick" / "registry.ini"),
              "[Software\\Tarnwick\\Rosterkeep]\r\nApplication=C:\\Games\\rk.exe\r\n"
              "[Software\\Tarnwick\\Keelhaven]\r\nVersion=0.1\r\n");
    unsetenv("XDG_CONFIG_HOME");
}

// The version reads as the four numbers of a file version; names are matched without regard to
// case, and an unknown one gives nothing.
TEST(Version, FourNumbersByNameInAnyCase)
{
    EXPECT_TRUE(std::regex_match(GetVersionString("FileVersion"), std::regex(R"(\d+\.\d+\.\d+\.\d+)")))
        << GetVersionString("FileVersion");
    EXPECT_EQ(GetVersionString("fileversion"), GetVersionString("FileVersion"));
    EXPECT_EQ(GetVersionString("Productname"), "Keelhaven");
    EXPECT_EQ(GetVersionString("NoSuchValue"), "");
}

TEST(AppPaths, WritesBesideTheProgramWhenItCan)
{
    test::TempDir dir;
    AppPaths paths(dir.Path());
    EXPECT_TRUE(paths.ProgramDirWritable());
    EXPECT_EQ(paths.DataDir(), dir / "data");
    EXPECT_EQ(paths.UserFile("config.dat"), dir / "config.dat");
    EXPECT_EQ(paths.LibraryDir(), dir / "library");
    EXPECT_EQ(paths.ExportDir(), dir / "export");
}

TEST(AppPaths, FallsBackToTheUserDataFolder)
{
    test::TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    AppPaths paths(dir / "not-there");
    EXPECT_FALSE(paths.ProgramDirWritable());
    EXPECT_EQ(paths.DataDir(), dir / "not-there" / "data"); // reference data is still read here
    EXPECT_EQ(paths.UserFile("config.dat"), dir / "xdg" / "keelhaven" / "config.dat");
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "keelhaven" / "data"));
    unsetenv("XDG_DATA_HOME");
}

// An installed program folder is the package manager's: never written, even when it could be.
TEST(AppPaths, AnInstalledFolderIsNeverWritten)
{
    test::TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    fs::create_directories(dir / "program");
    std::ofstream(dir / "program" / std::string(kInstalledMark)) << "installed\n";
    AppPaths paths(dir / "program");
    EXPECT_FALSE(paths.ProgramDirWritable());
    EXPECT_EQ(paths.DataDir(), dir / "program" / "data");
    EXPECT_EQ(paths.UserFile("config.dat"), dir / "xdg" / "keelhaven" / "config.dat");
    unsetenv("XDG_DATA_HOME");
}

TEST(AppPaths, StoredWindowsPaths)
{
    EXPECT_EQ(AppPaths::FromStoredPath("data\\ships.pak").generic_string(), "data/ships.pak");
    EXPECT_FALSE(AppPaths::ExecutableDir().empty());
}

} // namespace
} // namespace kh

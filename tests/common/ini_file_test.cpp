#include "common/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kh {
namespace {

using Strings = std::vector<std::string>;

std::filesystem::path External(const char* name)
{
    return std::filesystem::path(KH_EXTERNAL_DIR) / "ini" / name;
}

// A missing fixture fails the test; it never skips it.
#define REQUIRE_EXTERNAL(p) ASSERT_TRUE(std::filesystem::exists(p)) << "missing fixture " << (p)

// The Windows profile tests, run on the files they use, with Windows' results.
TEST(IniFile, WineStringCasesWithEveryLineEnd)
{
    for (const char* name : {"wine_profile_string_CRLF.ini", "wine_profile_string_CRonly.ini"}) {
        SCOPED_TRACE(name);
        auto path = External(name);
        REQUIRE_EXTERNAL(path);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadSections(), (Strings{"section1", "section2"}));
        EXPECT_EQ(ini.ReadSection("section1"), (Strings{"name1", "name2", "name4"}));
        EXPECT_EQ(ini.ReadString("section1", "name1", "def"), "val1");
        EXPECT_EQ(ini.ReadString("section1", "name2", "def"), "val2"); // quotes stripped
        EXPECT_EQ(ini.ReadString("section1", "NaMe1", "def"), "val1");
        EXPECT_EQ(ini.ReadString("SECTION1", "name4", "def"), "a");
        EXPECT_EQ(ini.ReadString("section1", "name3", "def"), "def"); // no "=": no key
        EXPECT_EQ(ini.ReadString("section1", "missing", "def   "), "def");
        EXPECT_EQ(ini.ReadString("nosection", "name1", "def"), "def");
        EXPECT_EQ(ini.ReadString("section2", "name1", "def"), "def");
        EXPECT_TRUE(ini.SectionExists("Section2"));
    }
}

TEST(IniFile, WineKeysAndSections)
{
    auto keys = External("wine_profile_keys_enum.ini");
    auto sections = External("wine_profile_sections.ini");
    REQUIRE_EXTERNAL(keys);
    REQUIRE_EXTERNAL(sections);
    EXPECT_EQ(TIniFile(keys).ReadSection("s"), (Strings{"name1", "name2", "name4"}));
    TIniFile ini(sections);
    EXPECT_EQ(ini.ReadSectionValues("section1"), (Strings{"name1=val1", "name2=", "name3", "name4=val4"}));
    EXPECT_EQ(ini.ReadSectionValues("section2"), Strings{});
    EXPECT_EQ(ini.ReadSectionValues("section3"), Strings{"=val5"});
    EXPECT_TRUE(ini.ValueExists("section1", "name2"));
    EXPECT_FALSE(ini.ValueExists("section1", "name3"));
}

TEST(IniFile, WineNoSectionAndEmptySection)
{
    auto path = External("wine_profile_nosection_emptysection.ini");
    REQUIRE_EXTERNAL(path);
    TIniFile ini(path);
    // A key before any section belongs to none; "[]" is the section with the empty name.
    EXPECT_EQ(ini.ReadString("", "key", "def"), "val_e_section");
    EXPECT_EQ(ini.ReadString("s", "", "def"), "val_no_key");
    EXPECT_EQ(ini.ReadSections(), (Strings{"", "s", "t"}));
}

TEST(IniFile, WritingKeepsBytesBeforeTheFirstSection)
{
    auto src = External("wine_profile_nul_before_first_section.bin");
    REQUIRE_EXTERNAL(src);
    test::TempDir dir;
    auto path = dir / "nul.ini";
    std::filesystem::copy_file(src, path);
    TIniFile ini(path);
    ini.WriteString("section1", "key1", "string1");
    ASSERT_TRUE(ini.UpdateFile());
    const std::string original = test::ReadAll(src);
    ASSERT_EQ(original.size(), 31u);
    EXPECT_EQ(test::ReadAll(path), original + "\r\n[section1]\r\nkey1=string1\r\n");
}

TEST(IniFile, TrimsCommentsAndFirstOccurrenceWins)
{
    TIniFile ini = TIniFile::FromText("; leading comment\n"
                                      "[Layout]\n"
                                      "  left  =  10  \n"
                                      ";top=99\n"
                                      "Left=20\n"
                                      "[layout]\n"
                                      "top=5\n"
                                      "left=30\n");
    EXPECT_EQ(ini.ReadInteger("layout", "LEFT", -1), 10);
    EXPECT_EQ(ini.ReadInteger("layout", "top", -1), 5); // found in the second [layout]
    EXPECT_EQ(ini.ReadSection("layout"), (Strings{"left", "top"}));
    EXPECT_EQ(ini.ReadSections(), Strings{"Layout"});
}

TEST(IniFile, TypedValues)
{
    TIniFile ini = TIniFile::FromText("[p]\nn=12\nbad=12x\nhex=$10\nb=1\nz=0\nf=1,5\nq='quoted'\n");
    EXPECT_EQ(ini.ReadInteger("p", "n", -1), 12);
    EXPECT_EQ(ini.ReadInteger("p", "bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("p", "hex", -1), 16);
    EXPECT_TRUE(ini.ReadBool("p", "b", false));
    EXPECT_FALSE(ini.ReadBool("p", "z", true));
    EXPECT_TRUE(ini.ReadBool("p", "missing", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("p", "f", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("p", "bad", 7), 7);
    EXPECT_EQ(ini.ReadString("p", "q", ""), "quoted");
}

TEST(IniFile, WritingChangesOnlyItsOwnLine)
{
    const std::string text = "; settings\n[a]\nx = 1\n\n; between\n[b]\ny=2\n\n";
    TIniFile ini = TIniFile::FromText(text);
    ini.WriteString("A", "X", "5");
    ini.WriteString("a", "new", "v");
    ini.WriteInteger("c", "n", 3);
    EXPECT_EQ(ini.Text(), "; settings\n[a]\nx=5\nnew=v\n\n; between\n[b]\ny=2\n\n[c]\nn=3\n");
    ini.DeleteKey("b", "y");
    ini.EraseSection("a");
    EXPECT_EQ(ini.Text(), "; settings\n[b]\n\n[c]\nn=3\n");
}

TEST(IniFile, RoundTripsThroughTheFile)
{
    test::TempDir dir;
    TIniFile ini(dir / "config.dat");
    EXPECT_EQ(ini.ReadString("system", "x", "none"), "none");
    ini.WriteString("system", "x", "value with = sign");
    ini.WriteBool("system", "on", true);
    ASSERT_TRUE(ini.UpdateFile());
    TIniFile again(dir / "config.dat");
    EXPECT_EQ(again.ReadString("system", "x", ""), "value with = sign");
    EXPECT_TRUE(again.ReadBool("system", "on", false));
}

TEST(IniFile, HostileInputReadsWithoutHarm)
{
    auto path = External("cpython_cfgparser.3");
    REQUIRE_EXTERNAL(path);
    TIniFile ini(path);
    EXPECT_FALSE(ini.ReadSections().empty());
    for (const auto& s : ini.ReadSections())
        for (const auto& k : ini.ReadSection(s))
            (void)ini.ReadString(s, k, "");
}

} // namespace
} // namespace kh

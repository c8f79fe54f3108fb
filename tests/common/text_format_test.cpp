#include "common/format.h"
#include "common/json.h"
#include "common/text.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(Format, Placeholders)
{
    EXPECT_EQ(Format("%s=%s", "a", std::string("b")), "a=b");
    EXPECT_EQ(Format("%d%%", 50), "50%");
    EXPECT_EQ(Format("%s (%d)", "Rifter", -3), "Rifter (-3)");
    EXPECT_EQ(Format("[loadSkills#%d] %s", 7, "boom"), "[loadSkills#7] boom");
    // Missing arguments print nothing; unknown sequences stay as they are.
    EXPECT_EQ(Format("%s and %s", "one"), "one and ");
    EXPECT_EQ(Format("100% %x sure"), "100% %x sure");
    EXPECT_EQ(Format("ends with %"), "ends with %");
    // A text containing placeholders is not expanded again.
    EXPECT_EQ(Format("%s|%d", "%d", 1), "%d|1");
}

TEST(ReplaceAllNoCase, ReplacesEveryOccurrence)
{
    EXPECT_EQ(ReplaceAllNoCase("Hello HELLO hello", "hello", "bye"), "bye bye bye");
    EXPECT_EQ(ReplaceAllNoCase("%APPDIR%data\\x", "%appdir%", "/opt/kh/"), "/opt/kh/data\\x");
    EXPECT_EQ(ReplaceAllNoCase("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAllNoCase("aaa", "a", "bb"), "bbbbbb");
}

TEST(Text, CaseFoldsAsciiOnly)
{
    EXPECT_TRUE(SameText("Rifter", "rIFTER"));
    EXPECT_FALSE(SameText("\xC3\x89", "\xC3\xA9")); // É and é are different keys
    EXPECT_EQ(FindNoCase("ships\\Type\\", "type\\"), 6u);
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
}

TEST(Text, SplitLinesAcceptsEveryLineEnd)
{
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(Text, Utf8Validation)
{
    EXPECT_TRUE(IsValidUtf8("plain ascii text that is long enough"));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(IsValidUtf8("ok\xE2\x82"));   // truncated
    EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(Json, EscapesStrings)
{
    EXPECT_EQ(JsonString("ships\\type\\"), "\"ships\\\\type\\\\\"");
    EXPECT_EQ(JsonString("a\"b\n\x01"), "\"a\\\"b\\n\\u0001\"");
    EXPECT_EQ(JsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
}

} // namespace
} // namespace kh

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
    // The decoder agrees with the validator, character by character.
    for (std::string_view s : {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80", "\xC0\xAF", "\xED\xA0\x80", "ok\xE2\x82"}) {
        bool ok = true;
        std::string again;
        for (size_t i = 0; i < s.size();) {
            char32_t cp = 0;
            if (NextUtf8(s, i, cp))
                AppendUtf8(again, cp);
            else
                ok = false;
        }
        EXPECT_EQ(ok, IsValidUtf8(s)) << s;
        if (ok) {
            EXPECT_EQ(again, s);
        }
    }
    // UTF-16 both ways round, with a character outside the first plane and a lone surrogate.
    EXPECT_EQ(Utf16ToUtf8(std::string("[\0R\0\xE9\0\x3D\xD8\x80\xDE", 10), false), "[R\xC3\xA9\xF0\x9F\x9A\x80");
    EXPECT_EQ(Utf16ToUtf8(std::string("\0[\0R\xD8\x3D", 6), true), "[R\xEF\xBF\xBD");
}

// Text from outside input shown on a terminal: nothing in it can move the cursor, change colours
// or reorder what follows.
TEST(Text, EscapeForTerminal)
{
    struct Case
    {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"Rifter", "Rifter"},
        {"caf\xC3\xA9\tok", "caf\xC3\xA9\tok"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"two\r\nlines", "two\\r\\nlines"},
        {"\xE2\x80\xAEgnp.exe", "\\u202egnp.exe"}, // right-to-left override
        {"a\xE2\x80\x8B"
         "b\xC2\x85",
         "a\\u200bb\\u0085"}, // zero-width space, C1 next line
        {"bad \xFF\xC3", "bad \\xff\\xc3"},
        {"\x7F", "\\x7f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeForTerminal(c.in), c.out) << c.in;
    EXPECT_EQ(EscapeForTerminal("one\ntwo\x1b\n", true), "one\ntwo\\x1b\n");
    EXPECT_TRUE(HasControlCharacter("a\nb"));
    EXPECT_TRUE(HasControlCharacter("a\xC2\x85"));
    EXPECT_FALSE(HasControlCharacter("Damage Control II \xE2\x80\x8F"));
}

TEST(Json, EscapesStrings)
{
    EXPECT_EQ(JsonString("ships\\type\\"), "\"ships\\\\type\\\\\"");
    EXPECT_EQ(JsonString("a\"b\n\x01"), "\"a\\\"b\\n\\u0001\"");
    EXPECT_EQ(JsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
    // Nothing printed as JSON can steer a terminal: DEL, C1 controls and invisible marks are escaped.
    EXPECT_EQ(JsonString("\x7F\xC2\x9B"
                         "2J\xE2\x80\xAEx"),
              "\"\\u007f\\u009b2J\\u202ex\"");
}

} // namespace
} // namespace kh

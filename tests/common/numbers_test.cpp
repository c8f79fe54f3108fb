#include "common/numbers.h"
#include "common/unset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kh {
namespace {

const FormatSettings kDot{".", ","};
const FormatSettings kComma{",", "."};
const FormatSettings kCommaSpace{",", " "};

TEST(Unset, BoundaryIsInclusive)
{
    EXPECT_TRUE(IsUnset(kUnset));
    EXPECT_TRUE(IsUnset(-1e300));
    EXPECT_FALSE(IsUnset(-2147483646.0));
    EXPECT_FALSE(IsUnset(0));
}

struct FloatCase
{
    const char* text;
    double expected; // kUnset when the text is not a number
};

TEST(StrToFloatTolerant, DotLocaleAcceptsEitherMark)
{
    const FloatCase cases[] = {
        {"1.5", 1.5},    {"1,5", 1.5},    {" 2 ", 2},       {"-3", -3},      {"+2.25", 2.25},     {"1e3", 1000},
        {".5", 0.5},     {"7.", 7},       {"", kUnset},     {"abc", kUnset}, {"1,234.5", kUnset}, {"1.2.3", kUnset},
        {"inf", kUnset}, {"nan", kUnset}, {"0x10", kUnset}, {"--1", kUnset}, {"1e", kUnset},      {"-", kUnset},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToFloatTolerant(c.text, kDot), c.expected) << c.text;
}

TEST(StrToFloatTolerant, CommaLocaleAcceptsEitherMark)
{
    EXPECT_EQ(StrToFloatTolerant("1,5", kComma), 1.5);
    // The thousands separator "." stands in for the decimal mark.
    EXPECT_EQ(StrToFloatTolerant("1.5", kComma), 1.5);
    EXPECT_EQ(StrToFloatTolerant("1.234,5", kComma), kUnset);
    // With a blank as thousands separator the first "." becomes the mark.
    EXPECT_EQ(StrToFloatTolerant("0.25", kCommaSpace), 0.25);
    EXPECT_EQ(StrToFloatTolerant("1 5", kCommaSpace), 1.5);
}

TEST(StrToIntDef, WholeNumbersOrDefault)
{
    struct Case
    {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+3", 3},
        {"  12", 12},
        {"$1F", 31},
        {"0x10", 16},
        {"", -1},
        {"1.5", -1},
        {"12 ", -1},
        {"abc", -1},
        {"2147483647", 2147483647},
        {"2147483648", -1},
        {"-2147483648", -2147483647 - 1},
        {"-", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToIntDef(c.text, -1), c.expected) << c.text;
    EXPECT_EQ(StrToInt64Def("4294967296", 0), 4294967296LL);
}

TEST(FormatFloat, PatternsAndRounding)
{
    struct Case
    {
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {"0", 62.5, "63"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", -0.4, "0"},
        {"0", 0, "0"},
        {"0", 1e20, "100000000000000000000"},
        {"0.#", 0, "0"},
        {"0.#", 0.05, "0.1"},
        {"0.#", 0.95, "1"},
        {"0.#", 12.34, "12.3"},
        {"0.##", 1.005, "1.01"},
        {"0.##", 2.675, "2.68"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 3, "3"},
        {"0.###", 0.0005, "0.001"},
        {"0.####", 1e-5, "0"},
        {"0.####", 0.12345, "0.1235"},
        {"#.##", 0, ""},
        {"#.##", 0.5, ".5"},
        {"#.###", 0, ""},
        {"#.###", 1234.5678, "1234.568"},
        {"0.00", 1, "1.00"},
        {"0.00", -0.001, "0.00"},
        {"0.000", 1234.5678, "1234.568"},
        {"0000000000000000000", 123, "0000000000000000123"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0 %", 12, "12 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value, kDot), c.expected) << c.pattern << " " << c.value;
}

TEST(FormatFloat, UsesTheSettingsSeparators)
{
    EXPECT_EQ(FormatFloat("0.##", 1.25, kComma), "1,25");
    EXPECT_EQ(FormatFloat("#,##0.0", 12345.25, kCommaSpace), "12 345,3");
}

TEST(FormatFloat, NonFiniteValues)
{
    EXPECT_EQ(FormatFloat("0", NAN, kDot), "NAN");
    EXPECT_EQ(FormatFloat("0", -INFINITY, kDot), "-INF");
}

TEST(RoundHalfEven, TiesGoToEven)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.4999), 2);
}

TEST(FloatToText, ShortestRoundTrip)
{
    EXPECT_EQ(FloatToText(0.1), "0.1");
    EXPECT_EQ(FloatToText(-2147483647.0), "-2147483647");
    EXPECT_EQ(StrToFloatTolerant(FloatToText(1.0 / 3.0), kDot), 1.0 / 3.0);
}

} // namespace
} // namespace kh

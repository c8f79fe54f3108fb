#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kh {

// The decimal and thousands separators used for reading and showing numbers. They come from
// the system locale once at start; tests set them explicitly.
struct FormatSettings
{
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";

    // The settings in force for the whole program.
    static const FormatSettings& Current();
    static void SetCurrent(const FormatSettings& fs);
    // Reads the separators of the user's locale (LC_NUMERIC from the environment) without
    // touching the process locale.
    static FormatSettings FromSystemLocale();
};

// Decimal conversion of the data readers: "." or "," may be the decimal mark whatever the
// locale. Text that is not a number gives the unset value.
double StrToFloatTolerant(std::string_view text, const FormatSettings& fs = FormatSettings::Current());

// Whole-number conversion: optional leading blanks, a sign, decimal digits or "$"/"0x"
// hexadecimal; anything else (or a value out of range) gives the default.
int StrToIntDef(std::string_view text, int def);
int64_t StrToInt64Def(std::string_view text, int64_t def);
// The whole number of a text (32 bits), or nothing when the text is not one.
std::optional<int> StrToIntOpt(std::string_view text);

// Number display with the "0", "#", "." and "," pattern language: "0" always prints a digit,
// "#" only a significant one, "." places the decimal separator and a "," in the integer part
// turns on thousands grouping. Other characters are printed as they stand ('...' and "..."
// quote literal text). A half at the last digit shown rounds away from zero, judged on the
// shortest decimal text of the value.
std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& fs = FormatSettings::Current());

// Shortest text that reads back as the same double, always with "." (for files, not display).
std::string FloatToText(double value);
std::string IntToText(int64_t value);

// Rounds to the nearest whole number, halves to even.
double RoundHalfEven(double v);

// a + b, held at the ends of int's range instead of overflowing (counts read from outside may be
// as large as a file cares to write).
constexpr int SaturatingAdd(int a, int b)
{
    const int64_t sum = int64_t{a} + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum);
}

} // namespace kh

#include "common/numbers.h"

#include "common/text.h"
#include "common/unset.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#if __has_include(<langinfo.h>) && __has_include(<locale.h>)
#include <langinfo.h>
#include <locale.h>
#define KH_HAVE_LANGINFO 1
#endif

namespace kh {

namespace {

FormatSettings& CurrentSettings()
{
    static FormatSettings settings;
    return settings;
}

} // namespace

const FormatSettings& FormatSettings::Current()
{
    return CurrentSettings();
}

void FormatSettings::SetCurrent(const FormatSettings& fs)
{
    CurrentSettings() = fs;
}

FormatSettings FormatSettings::FromSystemLocale()
{
    FormatSettings fs;
#ifdef KH_HAVE_LANGINFO
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc) {
        const char* dec = nl_langinfo_l(RADIXCHAR, loc);
        const char* thou = nl_langinfo_l(THOUSEP, loc);
        if (dec && *dec)
            fs.decimalSeparator = dec;
        // Locales without grouping report an empty separator; keep one that differs from the
        // decimal mark so that the tolerant reader's rules stay meaningful.
        if (thou && *thou)
            fs.thousandSeparator = thou;
        else
            fs.thousandSeparator = fs.decimalSeparator == "," ? "." : ",";
        freelocale(loc);
    }
#endif
    if (fs.thousandSeparator == fs.decimalSeparator)
        fs.thousandSeparator = fs.decimalSeparator == "," ? "." : ",";
    return fs;
}

namespace {

// Parses a complete decimal number with "." as the mark: blanks around it, an optional sign,
// digits with an optional fraction and exponent. No "inf", "nan" or hexadecimal.
bool ParseDecimal(std::string_view s, double& out)
{
    s = TrimView(s);
    if (s.empty())
        return false;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    // Validate the shape first: from_chars would accept "inf", "nan" and a second sign.
    size_t i = 0;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    double v = 0;
    std::string_view body = s;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ptr != body.data() + body.size())
        return false;
    if (ec == std::errc::result_out_of_range) {
        // Overflow or underflow: Delphi-like readers reject overflow, accept underflow as 0.
        bool expNegative = body.find("e-") != std::string_view::npos || body.find("E-") != std::string_view::npos;
        if (!expNegative)
            return false;
        v = 0;
    } else if (ec != std::errc()) {
        return false;
    }
    out = neg ? -v : v;
    return true;
}

std::string ReplaceFirst(std::string_view s, std::string_view find, std::string_view repl)
{
    std::string out(s);
    size_t p = out.find(find);
    if (p != std::string::npos)
        out.replace(p, find.size(), repl);
    return out;
}

} // namespace

double StrToFloatTolerant(std::string_view text, const FormatSettings& fs)
{
    std::string t;
    if (!fs.thousandSeparator.empty() && text.find(fs.thousandSeparator) != std::string_view::npos)
        t = ReplaceFirst(text, fs.thousandSeparator, fs.decimalSeparator);
    else if (fs.decimalSeparator == ",")
        t = ReplaceFirst(text, ".", ",");
    else if (fs.decimalSeparator == ".")
        t = ReplaceFirst(text, ",", ".");
    else
        t.assign(text);
    // The number is now written with the locale's decimal separator; read it as such.
    if (fs.decimalSeparator != ".") {
        if (t.find('.') != std::string::npos)
            return kUnset;
        size_t p = t.find(fs.decimalSeparator);
        if (p != std::string::npos)
            t.replace(p, fs.decimalSeparator.size(), ".");
    }
    double v;
    if (!ParseDecimal(t, v))
        return kUnset;
    return v;
}

int64_t StrToInt64Def(std::string_view text, int64_t def)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::string_view digits = text.substr(i);
    if (digits.empty())
        return def;
    uint64_t mag = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), mag, base);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return def;
    if (neg) {
        if (mag > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1)
            return def;
        return static_cast<int64_t>(0 - mag);
    }
    if (mag > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return def;
    return static_cast<int64_t>(mag);
}

std::optional<int> StrToIntOpt(std::string_view text)
{
    constexpr int64_t kNoValue = std::numeric_limits<int64_t>::min();
    int64_t v = StrToInt64Def(text, kNoValue);
    if (v == kNoValue || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

int StrToIntDef(std::string_view text, int def)
{
    return StrToIntOpt(text).value_or(def);
}

double RoundHalfEven(double v)
{
    return std::nearbyint(v); // the default rounding mode is to nearest, ties to even
}

std::string FloatToText(double value)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, ptr);
}

std::string IntToText(int64_t value)
{
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, ptr);
}

namespace {

struct Pattern
{
    std::string prefix;
    std::string suffix;
    int minInt = 0;  // '0's before the decimal point
    int minFrac = 0; // '0's after it
    int maxFrac = 0; // '0's and '#'s after it
    bool grouping = false;
    bool hasPoint = false;
};

Pattern ParsePattern(std::string_view p)
{
    Pattern pat;
    bool inNumber = false;
    bool afterNumber = false;
    bool afterPoint = false;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '"' || c == '\'') {
            size_t close = p.find(c, i + 1);
            if (close == std::string_view::npos)
                close = p.size();
            std::string_view lit = p.substr(i + 1, close - i - 1);
            (inNumber || afterNumber ? pat.suffix : pat.prefix).append(lit);
            if (inNumber) {
                inNumber = false;
                afterNumber = true;
            }
            i = close;
            continue;
        }
        bool numeric = (c == '0' || c == '#' || c == '.' || c == ',');
        if (numeric && !afterNumber) {
            inNumber = true;
            if (c == '.') {
                if (!afterPoint) {
                    afterPoint = true;
                    pat.hasPoint = true;
                }
            } else if (c == ',') {
                if (!afterPoint)
                    pat.grouping = true;
            } else if (afterPoint) {
                ++pat.maxFrac;
                if (c == '0')
                    pat.minFrac = pat.maxFrac;
            } else if (c == '0') {
                ++pat.minInt;
            } else if (pat.minInt > 0) {
                // A '#' after a '0' in the integer part still asks for a digit.
                ++pat.minInt;
            }
            continue;
        }
        if (inNumber) {
            inNumber = false;
            afterNumber = true;
        }
        (afterNumber ? pat.suffix : pat.prefix).push_back(c);
    }
    return pat;
}

// The decimal digits of |value| rounded half away from zero to `frac` decimals, as an
// integer digit string and a fraction digit string (exactly `frac` long).
void RoundedDigits(double value, int frac, std::string& intDigits, std::string& fracDigits)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    (void)ec;
    std::string_view sci(buf, ptr - buf);
    size_t epos = sci.find('e');
    std::string mant;
    for (char c : sci.substr(0, epos))
        if (c != '.')
            mant.push_back(c);
    int exp = 0;
    std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp);
    // value = 0.mant * 10^(exp+1): the first digit of mant sits at decimal position exp.
    int intLen = exp + 1; // digits of mant that belong to the integer part (may be <= 0 or > size)
    std::string digits;   // all digits, integer part then `frac` fraction digits
    int keep = intLen + frac;
    if (keep < 0) {
        intDigits = "0";
        fracDigits.assign(static_cast<size_t>(frac), '0');
        return;
    }
    digits = mant.substr(0, std::min<size_t>(mant.size(), static_cast<size_t>(keep)));
    if (static_cast<int>(digits.size()) < keep)
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');
    bool roundUp = static_cast<size_t>(keep) < mant.size() && mant[static_cast<size_t>(keep)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++intLen;
        }
    }
    if (intLen <= 0) {
        intDigits = "0";
        fracDigits.assign(static_cast<size_t>(-intLen), '0');
        fracDigits += digits;
    } else {
        intDigits = digits.substr(0, static_cast<size_t>(intLen));
        fracDigits = digits.substr(static_cast<size_t>(intLen));
    }
    fracDigits.resize(static_cast<size_t>(frac), '0');
    size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? "0" : intDigits.substr(nz);
}

} // namespace

std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& fs)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    Pattern pat = ParsePattern(pattern);
    std::string intDigits;
    std::string fracDigits;
    RoundedDigits(value, pat.maxFrac, intDigits, fracDigits);
    // Optional fraction digits are dropped from the right while they are zero.
    while (static_cast<int>(fracDigits.size()) > pat.minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();
    bool zero = intDigits == "0" && fracDigits.find_first_not_of('0') == std::string::npos;
    if (intDigits == "0" && pat.minInt == 0)
        intDigits.clear();
    if (static_cast<int>(intDigits.size()) < pat.minInt)
        intDigits.insert(0, static_cast<size_t>(pat.minInt) - intDigits.size(), '0');
    if (pat.grouping && intDigits.size() > 3) {
        std::string grouped;
        size_t lead = intDigits.size() % 3;
        if (lead == 0)
            lead = 3;
        grouped = intDigits.substr(0, lead);
        for (size_t i = lead; i < intDigits.size(); i += 3) {
            grouped += fs.thousandSeparator;
            grouped += intDigits.substr(i, 3);
        }
        intDigits = std::move(grouped);
    }
    std::string out = pat.prefix;
    if (value < 0 && !zero)
        out.push_back('-');
    out += intDigits;
    if (!fracDigits.empty()) {
        out += fs.decimalSeparator;
        out += fracDigits;
    }
    out += pat.suffix;
    return out;
}

} // namespace kh

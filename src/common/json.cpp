#include "common/json.h"

#include "common/text.h"

namespace kh {

std::string JsonString(std::string_view in)
{
    std::string converted;
    if (!IsValidUtf8(in)) {
        converted = Latin1ToUtf8(in);
        in = converted;
    }
    std::string out;
    out.reserve(in.size() + 2);
    out.push_back('"');
    static constexpr char kHex[] = "0123456789abcdef";
    auto escaped = [&](char32_t cp) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(kHex[(cp >> shift) & 0xF]);
    };
    for (size_t i = 0; i < in.size();) {
        const size_t start = i;
        char32_t cp = 0;
        NextUtf8(in, i, cp); // the text is well-formed here
        switch (cp) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            // Controls and invisible marks are escaped, so that printed JSON cannot steer a terminal.
            if (IsControlCharacter(cp) || IsInvisibleFormatMark(cp) || cp == 0x2028 || cp == 0x2029)
                escaped(cp);
            else
                out.append(in.substr(start, i - start));
        }
    }
    out.push_back('"');
    return out;
}

} // namespace kh

#include "common/numbers.h"
#include "common/unset.h"

#include <cmath>

namespace kh {

void TJsonWriter::Separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_ += ", ";
        first_.back() = false;
    }
}

TJsonWriter& TJsonWriter::BeginObject()
{
    Separate();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndObject()
{
    first_.pop_back();
    out_ += '}';
    return *this;
}

TJsonWriter& TJsonWriter::BeginArray()
{
    Separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndArray()
{
    first_.pop_back();
    out_ += ']';
    return *this;
}

TJsonWriter& TJsonWriter::Key(std::string_view key)
{
    Separate();
    out_ += JsonString(key);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

TJsonWriter& TJsonWriter::String(std::string_view s)
{
    Separate();
    out_ += JsonString(s);
    return *this;
}

TJsonWriter& TJsonWriter::Int(int64_t v)
{
    Separate();
    out_ += IntToText(v);
    return *this;
}

TJsonWriter& TJsonWriter::Number(double v)
{
    Separate();
    out_ += (!std::isfinite(v) || IsUnset(v)) ? std::string("null") : FloatToText(v);
    return *this;
}

TJsonWriter& TJsonWriter::Bool(bool v)
{
    Separate();
    out_ += v ? "true" : "false";
    return *this;
}

TJsonWriter& TJsonWriter::Null()
{
    Separate();
    out_ += "null";
    return *this;
}

} // namespace kh

namespace kh {

std::optional<size_t> DeeperThan(std::string_view text, int most)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > most)
                return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace kh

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
    for (char ch : in) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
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
            if (c < 0x20) {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            } else {
                out.push_back(ch);
            }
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

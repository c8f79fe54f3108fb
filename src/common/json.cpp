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

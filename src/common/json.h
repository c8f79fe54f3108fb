#pragma once

#include <string>
#include <string_view>

namespace kh {

// A JSON string literal (with quotes) of UTF-8 text; control characters are escaped and other
// characters pass as they are. Bytes that are not UTF-8 are taken as ISO-8859-1.
std::string JsonString(std::string_view s);

} // namespace kh

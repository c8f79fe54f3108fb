#pragma once

#include <string>
#include <string_view>

namespace kh {

// A value of the program's version information, such as "FileVersion" or "ProductName"
// (names compare without case); empty when there is no such value.
std::string GetVersionString(std::string_view key);

} // namespace kh

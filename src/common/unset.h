#pragma once

namespace kh {

// Every numeric attribute read from the data starts out as this value until the data gives it.
inline constexpr double kUnset = -2147483647.0;

// Calculations leave unset values alone and lists leave them out; this is the one test for it.
constexpr bool IsUnset(double v)
{
    return v <= kUnset;
}

} // namespace kh

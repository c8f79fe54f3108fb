#pragma once

#include <cstdint>

namespace kh {

// Every numeric attribute read from the data starts out as this value until the data gives it.
inline constexpr double kUnset = -2147483647.0;

// The same mark for whole numbers (prices, dates, balances) and in the files that store them.
inline constexpr int32_t kUnsetWhole = -2147483647;

// Calculations leave unset values alone and lists leave them out; this is the one test for it.
constexpr bool IsUnset(double v)
{
    return v <= kUnset;
}

} // namespace kh

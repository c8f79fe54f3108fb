// Outside input: ship data and ship effects, split at the first NUL byte.
#include "data/ship.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\0');
    kh::TShipList ships;
    ships.Load(all.substr(0, cut), cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1));
    return 0;
}

// Outside input: the master rules.
#include "data/master.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::TMasterProcessor master;
    master.ReadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

// Outside input: a .pak file's bytes.
#include "data/zlib_pak.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        kh::TZLib::UnpackBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const std::exception&) {
        // A damaged file is reported; only crashes count here.
    }
    return 0;
}

// Outside input: a set-up file (and the library's categories and links).
#include "formats/setup_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::TSTProcessor reader;
    int items = 0;
    reader.OnCategory = [&](auto) { ++items; };
    reader.OnWebLink = [&](auto) { ++items; };
    reader.OnExternalLink = [&](auto) { ++items; };
    reader.ReadSetupText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

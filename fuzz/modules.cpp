// Outside input: module data and search templates (one reader).
#include "data/module.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::TModuleList modules;
    modules.Load(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

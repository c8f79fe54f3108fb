// Outside input: the market file's lines and the group paths built from them.
#include "common/text.h"
#include "data/module.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::TModuleList modules;
    modules.marketLines = kh::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    modules.RebuildMarketPaths(0, 0);
    return 0;
}

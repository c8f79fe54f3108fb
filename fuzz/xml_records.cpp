// Outside input: any XML document the readers collect records from.
#include "data/xml_records.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::CollectRecords(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

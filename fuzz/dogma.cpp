// Outside input: the unpacked bytes of the table of the game's rules, and fits computed on what
// a damaged table still gives.
#include "dogma/dogma_data.h"
#include "dogma/dogma_fit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::TDogmaData table;
    std::string why;
    if (!table.Read(std::string_view(reinterpret_cast<const char*>(data), size), &why))
        return 0;
    // The first types as ships, each with the first ones as modules loaded with themselves.
    const size_t most = std::min<size_t>(table.types.size(), 8);
    for (size_t s = 0; s < most; ++s) {
        kh::TDogmaFitInput in;
        in.shipTypeID = table.types[s].typeID;
        in.allSkills = 5;
        for (size_t m = 0; m < most; ++m)
            in.modules.push_back(
                {table.types[m].typeID, table.types[m].typeID, kh::TModuleState::Active, kh::TRack::Low});
        const kh::TDogmaFit fit(table, in);
        for (uint32_t item = 0; item < fit.Items().size(); ++item)
            for (uint16_t a = 0; a < table.attributes.size(); ++a)
                fit.Value(item, a);
    }
    return 0;
}

// Outside input: a fit pasted as text.
#include "formats/fit_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kh::TModuleList modules = [] {
        kh::TModuleList m;
        m.Load("<m><type><typeName>Gun</typeName><typeID>1</typeID><typeSlot>H</typeSlot></type>"
               "<type><typeName>Slug</typeName><typeID>2</typeID><typeSlot>none</typeSlot></type></m>");
        return m;
    }();
    static kh::TShipList ships = [] {
        kh::TShipList s;
        s.Load("<s><type><typeName>Frig</typeName><typeID>9</typeID><bonus><hiSlots>3</hiSlots></bonus></type></s>",
               "");
        return s;
    }();
    kh::ReadFitText(std::string_view(reinterpret_cast<const char*>(data), size), ships, modules);
    return 0;
}

// Outside input: an ini file (config.dat, the sibling application's settings, styles.dat).
#include "common/ini_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kh::TIniFile ini = kh::TIniFile::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)ini.ReadString("application", "XMLdir", "");
    return 0;
}

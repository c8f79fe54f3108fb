#include "common/version.h"

#include "common/text.h"
#include "common/version_info.h"

namespace kh {

std::string GetVersionString(std::string_view key)
{
    struct Item
    {
        const char* name;
        const char* value;
    };
    static const Item kItems[] = {
        {"FileVersion", KH_FILE_VERSION},
        {"ProductVersion", KH_FILE_VERSION},
        {"ProductName", KH_PRODUCT_NAME},
        {"CompanyName", KH_COMPANY_NAME},
        {"FileDescription", KH_PRODUCT_NAME " ship fitting and capacitor simulation"},
        {"InternalName", "keelhaven"},
        {"OriginalFilename", "keelhaven"},
        {"LegalCopyright", "Copyright " KH_COMPANY_NAME},
    };
    for (const Item& item : kItems)
        if (SameText(item.name, key))
            return item.value;
    return {};
}

} // namespace kh

// Outside input: a skill list, plain and as an encrypted list.
#include "data/skills.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kh::TBaseSkillSet skills;
    skills.LoadXmlText(text);
    try {
        const std::string plain = kh::TSecure("passphrase").DecryptText(text);
        kh::TBaseSkillSet decrypted;
        decrypted.LoadXmlText(plain);
    } catch (const std::exception&) {
        // Not Base64: reported to the user; only crashes count here.
    }
    return 0;
}

// Outside input: a character sheet or a training file of the sibling application.
#include "characters/character.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const kh::TBaseSkillSet skills = [] {
        kh::TBaseSkillSet s;
        s.LoadXmlText("<s><skillCategory><skill><skillName>Gunnery</skillName><typeID>3300</typeID><rank>1</rank>"
                      "</skill></skillCategory></s>");
        return s;
    }();
    kh::TCharacter c(skills);
    try {
        c.ApplySheet(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), data[0] & 1);
    } catch (const std::exception&) {
        // A damaged file is reported; only crashes count here.
    }
    return 0;
}

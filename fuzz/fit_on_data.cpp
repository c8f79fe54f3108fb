// Outside input through the whole program on the bundled data: fit text or a set-up file, read as
// a paste or a load reads it, applied to a fit, computed by the game's rules (the capacitor run and
// the problems among them), then written back as fit text and as a set-up file.
#include "fit/fit.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "program_on_data.h"

#include <cstddef>
#include <cstdint>

using kh::fuzz::Program;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::TGameData& d = Program().Data();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    kh::TFit fit(&d.effects, d.gameRules.get());
    // Every skill at the level of the first byte (0..5), or no character.
    if (size > 0 && data[0] % 7 < 6)
        fit.SetCharacter(Program().AllSkillsCharacter(data[0] % 7));
    std::vector<std::string> leftOut;
    if (kh::LooksLikeFitText(input)) {
        const kh::TFitText text = kh::ReadFitText(input, d.ships, d.modules, d.gameRules.get());
        (void)text.Report();
        if (!text.ok || !kh::ApplySetup(fit, text.setup, d.ships, d.modules, &leftOut))
            return 0;
    } else {
        kh::TSTProcessor reader;
        reader.ReadSetupText(input);
        if (!kh::ApplySetup(fit, *reader.setup, d.ships, d.modules, &leftOut))
            return 0;
    }
    (void)kh::ComputeDerived(fit);
    (void)kh::FitProblems(fit);
    (void)kh::WriteFitText(fit, "fuzz");
    (void)kh::SetupFileText(fit);
    return 0;
}

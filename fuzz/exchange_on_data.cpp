// Outside input in the forms fits travel in (the game's fitting file, ship DNA, the web
// interface's fit JSON, fit text) on the bundled data: read, each fit applied, written in every
// form and read back.
#include "fit/fit.h"
#include "formats/fit_exchange.h"
#include "formats/setup_file.h"
#include "program_on_data.h"

#include <cstddef>
#include <cstdint>

using kh::fuzz::Program;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kh::TGameData& d = Program().Data();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const kh::TFitsRead read = kh::ReadFits(input, d.ships, d.modules, d.gameRules.get());
    size_t applied = 0;
    for (const kh::TFitText& f : read.fits) {
        (void)f.Report();
        if (!f.ok || ++applied > 4)
            continue;
        kh::TFit fit(&d.effects, d.gameRules.get());
        std::vector<std::string> leftOut;
        if (!kh::ApplySetup(fit, f.setup, d.ships, d.modules, &leftOut))
            continue;
        for (const std::string& written : {kh::WriteGameXml({&fit}), kh::WriteShipDna(fit), kh::WriteEsiJson({&fit})})
            (void)kh::ReadFits(written, d.ships, d.modules, d.gameRules.get());
    }
    return 0;
}

// Outside input in the forms fits travel in (the game's fitting file, ship DNA, the web
// interface's fit JSON, fit text) on the bundled data: read, each fit applied, written in every
// form and read back.
#include "fit/fit.h"
#include "formats/fit_exchange.h"
#include "formats/setup_file.h"
#include "session/session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

kh::TSession& Program()
{
    static kh::TMessageList messages;
    static kh::TSession* session = [] {
        auto* s = new kh::TSession(kh::AppPaths(KH_FUZZ_PROGRAM_DIR), messages);
        s->LoadData();
        if (!s->Data().gameRules || s->Data().modules.Count() < 1000)
            std::abort(); // the harness is meant for the real data
        return s;
    }();
    return *session;
}

} // namespace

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

#pragma once

// The bundled program folder's data (the build's), loaded once for a harness that runs outside
// input through the whole program.

#include "session/session.h"

#include <cstdlib>

namespace kh::fuzz {

inline TSession& Program()
{
    static TMessageList messages;
    static TSession* session = [] {
        auto* s = new TSession(AppPaths(KH_FUZZ_PROGRAM_DIR), messages);
        s->LoadData();
        if (!s->Data().gameRules || s->Data().modules.Count() < 1000)
            std::abort(); // the harness is meant for the real data
        return s;
    }();
    return *session;
}

} // namespace kh::fuzz

#pragma once

// The bundled program folder's data, loaded once for a test binary: the suites over the reference
// fits share it.

#include "session/game_data.h"
#include "session/recorder.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>

namespace kh::test {

inline const TGameData& BundledProgram()
{
    static const TGameData* data = [] {
        static BundledProgramFolder folder;
        auto* d = new TGameData();
        Recorder recorder;
        RunDataLoadSteps(*d, AppPaths(folder.Path()), recorder, SystemClock::Instance());
        if (!d->gameRules)
            ADD_FAILURE() << "the bundled folder holds the game's rules";
        return d;
    }();
    return *data;
}

} // namespace kh::test

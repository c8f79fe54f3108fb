#pragma once

#include "common/clock.h"
#include "engine/fit.h"
#include "engine/fit_history.h"
#include "session/session.h"

namespace kh {

class Dialogs;
class TPictureBook;

// What every browser works with: the run's data and settings, the fit it feeds (through the
// history, so what a browser does to the fit can be undone), the pictures and the dialogs.
struct TBrowserContext
{
    TSession& session;
    TFit& fit;
    TFitHistory& history;
    TPictureBook& pictures;
    Dialogs& dialogs;
    const Clock& clock;
};

} // namespace kh

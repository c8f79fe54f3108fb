#pragma once

#include "common/clock.h"
#include "fit/fit.h"
#include "fit/fit_history.h"
#include "session/session.h"

#include <functional>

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
    // "Add to compare list": adds to the comparer and shows it (the browsers offer the command
    // only when these are set).
    std::function<void(const TShip*)> compareShip;
    std::function<void(const TModule*)> compareModule;
};

} // namespace kh

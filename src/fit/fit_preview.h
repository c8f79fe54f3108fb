#pragma once

// What each of a list of modules (or charges) would make of a fit in one slot, before it is
// fitted: the fit taken as it stands (a copy of its slots, drones and body), each candidate computed
// on worker threads, the numbers reported as they come, the whole stopped at once when the fit
// changes.

#include "fit/fit.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kh {

// The numbers a preview shows, of a computed fit.
struct TPreviewNumbers
{
    double dps = 0, ehp = 0, maxVelocity = 0, alignTime = 0;
    // The level the capacitor settles at (percent), or, when it does not, the seconds it lasts.
    double capacitorPercent = kUnset, capacitorSeconds = kUnset;
    double cpuLeft = 0, powerLeft = 0;
    bool operator==(const TPreviewNumbers&) const = default;
};
TPreviewNumbers PreviewNumbersOf(const TFitResult& result);
// A capacitor as one number to compare, higher better: a stable one by its level above any that
// runs out, one that runs out by how long it lasts.
double CapacitorScore(const TPreviewNumbers& n);

// What a candidate is made in the fit: the slot's module, the slot's charge, or the charge of every
// fitted module that loads it (as a double-click loads a rack of guns).
enum class TPreviewAs
{
    Module,
    Charge,
    ChargeInEvery
};

// The fit as it stands, to compute candidates from on other threads while the fit goes on.
struct TFitSnapshot
{
    const TRules* rules = nullptr;
    const TShip* ship = nullptr;
    const TCharacter* character = nullptr;
    TFitSlots slots{};
    TDroneBay drones;
    TFitBody body;
    TDateTime now = 0;
    // The character's skills read once for every candidate (the game's rules; none: the classic).
    std::shared_ptr<const std::vector<std::pair<uint32_t, int>>> skillLevels;
};
// `now`: the moment the fit is computed for (the capacitor full then).
TFitSnapshot SnapshotOf(const TFit& fit, TDateTime now);
// The snapshot's numbers with a module in a slot (none: the slot emptied), or with a charge in it
// (or in every module that loads it: the slot is not looked at).
TPreviewNumbers PreviewWith(const TFitSnapshot& snapshot, int slotIndex, const TModule* module, TPreviewAs as);

// A preview of candidates for one slot, computed on `threads` workers; `report(i, numbers)` is
// called on a worker for candidate i as it is done. Stop() (and the destructor) ends it: workers
// finish the candidate in hand and report nothing more.
class TPreviewRun
{
public:
    TPreviewRun(TFitSnapshot snapshot, int slotIndex, std::vector<const TModule*> candidates, TPreviewAs as,
                unsigned threads, std::function<void(size_t, const TPreviewNumbers&)> report);
    ~TPreviewRun();
    TPreviewRun(const TPreviewRun&) = delete;
    TPreviewRun& operator=(const TPreviewRun&) = delete;

    void Stop();
    // Waits until every candidate is done (or the run stopped).
    void Wait();

private:
    TFitSnapshot snapshot_;
    int slot_;
    std::vector<const TModule*> candidates_;
    TPreviewAs as_;
    std::function<void(size_t, const TPreviewNumbers&)> report_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::vector<std::thread> workers_;
};

} // namespace kh

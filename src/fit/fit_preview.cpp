/*
 * Works out the key numbers a fit would have with another module or charge, without touching the
 * fit. SnapshotOf gathers what a computation needs, PreviewWith changes a copy of its slots and
 * runs the rules on it, and TPreviewRun does so for many candidates on several threads. The
 * workers share one snapshot, which they only read.
 */
#include "fit/fit_preview.h"

#include "rules/derived.h"
#include "rules/game_rules.h"

namespace kh {

TPreviewNumbers PreviewNumbersOf(const TFitResult& result)
{
    const TDerived d = ComputeDerived(result);
    const TFittedShip& ship = result.ship;
    TPreviewNumbers n;
    n.dps = d.dps;
    n.ehp = d.ehpTotal;
    n.maxVelocity = ship.maxVelocity;
    n.alignTime = d.alignTime;
    // A stable capacitor without capacity sets neither number.
    if (d.capacitorStable && ship.capacitorCapacity > 0)
        n.capacitorPercent = *d.capacitorStable / ship.capacitorCapacity * 100;
    else if (!d.capacitorStable)
        n.capacitorSeconds = d.secondsToEmpty;
    n.cpuLeft = ship.cpuOutput - ship.cpuUsed;
    n.powerLeft = ship.powerOutput - ship.powerUsed;
    return n;
}

// Makes one sortable number: the offset puts any stable capacitor above any that runs dry. Stable
// at 25% gives 1000000025, lasting 600 seconds gives 600.
double CapacitorScore(const TPreviewNumbers& n)
{
    return !IsUnset(n.capacitorPercent)   ? 1e9 + n.capacitorPercent
           : !IsUnset(n.capacitorSeconds) ? n.capacitorSeconds
                                          : 0;
}

TFitSnapshot SnapshotOf(const TFit& fit, TDateTime now)
{
    TFitSnapshot snapshot{
        &fit.Rules(), fit.ActiveShip(), fit.SelectedCharacter(), fit.Slots(), fit.Drones(), fit.Body(), now, nullptr};
    // Worked out once here, so that the previews of one snapshot share it.
    if (dynamic_cast<const TGameRules*>(&fit.Rules()) && snapshot.character)
        snapshot.skillLevels =
            std::make_shared<const std::vector<std::pair<uint32_t, int>>>(GameSkillLevels(snapshot.character));
    return snapshot;
}

TPreviewNumbers PreviewWith(const TFitSnapshot& snapshot, int slotIndex, const TModule* module, TPreviewAs as)
{
    TFitSlots slots = snapshot.slots;
    if (as == TPreviewAs::ChargeInEvery) {
        // As LoadChargeIntoAll takes it.
        for (auto& row : slots)
            for (TSlot& s : row)
                if (module && s.Enabled && s.Module && snapshot.rules->LoadsCharge(*module, *s.Module))
                    s.Charge = module;
    } else {
        // Slots are numbered row after row: index kSlotsPerRow + 2 is the third slot of the second
        // row.
        TSlot& s = slots[static_cast<size_t>(slotIndex / kSlotsPerRow)][static_cast<size_t>(slotIndex % kSlotsPerRow)];
        // As the fit takes them (SetModule, SetCharge): a module put in is switched on with no
        // charge, the same module too; a charge goes in alone.
        if (as == TPreviewAs::Charge) {
            s.Charge = module;
        } else {
            s.Module = module;
            s.Charge = nullptr;
            s.Active = module != nullptr;
            s.OnlineOnly = false;
            s.Overloaded = false;
        }
    }
    TFitInput input{snapshot.ship, snapshot.character, &slots, &snapshot.drones, &snapshot.body};
    input.skillLevels = snapshot.skillLevels.get();
    input.numbersOnly = true;
    return PreviewNumbersOf(*snapshot.rules->Compute(input, snapshot.now));
}

TPreviewRun::TPreviewRun(TFitSnapshot snapshot, int slotIndex, std::vector<const TModule*> candidates, TPreviewAs as,
                         unsigned threads, std::function<void(size_t, const TPreviewNumbers&)> report)
    : snapshot_(std::move(snapshot)), slot_(slotIndex), candidates_(std::move(candidates)), as_(as),
      report_(std::move(report))
{
    // At least one worker, even when 0 threads are asked for.
    for (unsigned t = 0; t < std::max(threads, 1u); ++t)
        workers_.emplace_back([this] {
            // Each worker takes the next index when free, so reports come from worker threads and
            // not necessarily in order.
            for (size_t i = next_++; i < candidates_.size() && !stopped_; i = next_++) {
                const TPreviewNumbers n = PreviewWith(snapshot_, slot_, candidates_[i], as_);
                if (!stopped_)
                    report_(i, n);
            }
        });
}

TPreviewRun::~TPreviewRun()
{
    Stop();
}

// Waits for computations under way, so it must not be called from report, where a worker would
// join itself.
void TPreviewRun::Stop()
{
    stopped_ = true;
    Wait();
}

void TPreviewRun::Wait()
{
    // Joined threads are skipped, which lets Stop follow Wait.
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
}

} // namespace kh

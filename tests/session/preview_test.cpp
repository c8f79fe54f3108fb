// What a module would make of a fit before it is fitted: the numbers equal those after fitting it,
// on the workers as alone, and a stopped run reports no more.
#include "bundled_program.h"
#include "characters/character.h"
#include "fit/fit_preview.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "session/game_data.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace kh {
namespace {

namespace fs = std::filesystem;

const TGameData& Program()
{
    return test::BundledProgram();
}

// Returns void because gtest's ASSERT macros need that; a failed one ends this function only, not
// the test that called it.
void Read(TFit& fit, const char* reference)
{
    const TGameData& d = Program();
    std::ifstream in(fs::path(KH_FIXTURES_DIR) / "reference" / (std::string(reference) + ".eft"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const TFitText read = ReadFitText(text.str(), d.ships, d.modules, d.gameRules.get());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(ApplySetup(fit, read.setup, d.ships, d.modules));
}

// For every fitted slot of each fit: the modules the fit has in that rack, and none, previewed
// and then fitted.
TEST(Preview, TheNumbersAreThoseAfterFitting)
{
    const TGameData& d = Program();
    const auto pilot = MakeAllSkillsCharacter(d.skills, 5);
    // Nothing in the test moves this clock, so each snapshot is taken at the same time as the fit
    // it is compared with.
    ManualClock clock{46000.0};
    int compared = 0;
    for (const char* reference :
         {"apocalypse_pulse", "vexor_drones", "hawk_asb", "cerberus_hml", "rokh_rails", "wolf_ancillary"}) {
        SCOPED_TRACE(reference);
        TFit fit(&d.effects, d.gameRules.get(), clock);
        fit.SetCharacter(pilot.get());
        Read(fit, reference);
        for (int row = 0; row < kSlotRows; ++row)
            for (int nr = 1; nr <= kSlotsPerRow; ++nr) {
                const TSlot& slot = fit.Slot(row, nr);
                if (!slot.Enabled || !slot.Module)
                    continue;
                // The null entry stands for an emptied slot. The slot's own module is among the
                // candidates too, and duplicates are dropped: a rack of A, A, B gives none, A and
                // B, so its three slots, if enabled, make nine comparisons.
                std::vector<const TModule*> candidates{nullptr};
                for (const TSlot& other : fit.Slots()[static_cast<size_t>(row)])
                    if (other.Module &&
                        std::find(candidates.begin(), candidates.end(), other.Module) == candidates.end())
                        candidates.push_back(other.Module);
                // Kept apart from the slot, whose contents the calls below change, so that both
                // can be put back.
                const TModule* was = slot.Module;
                const TModule* charge = slot.Charge;
                // A charge taken out, previewed and then done.
                if (charge) {
                    // The preview comes before SetCharge, while the snapshot still holds the
                    // loaded charge. A null here, with TPreviewAs::Charge, takes out the charge
                    // and leaves the module.
                    const TPreviewNumbers preview =
                        PreviewWith(SnapshotOf(fit, clock.Now()), slot.Index(), nullptr, TPreviewAs::Charge);
                    fit.SetCharge(slot, nullptr);
                    EXPECT_EQ(preview, PreviewNumbersOf(fit.Result())) << "slot " << slot.Index() << " unloaded";
                    fit.SetCharge(slot, charge);
                }
                for (const TModule* m : candidates) {
                    const TPreviewNumbers preview =
                        PreviewWith(SnapshotOf(fit, clock.Now()), slot.Index(), m, TPreviewAs::Module);
                    fit.SetModule(slot, m);
                    EXPECT_EQ(preview, PreviewNumbersOf(fit.Result()))
                        << "slot " << slot.Index() << " with " << (m ? m->typeName : "none");
                    // Module first, then the charge that goes into it: each candidate must start
                    // from the fit as read, not from the one tried before.
                    fit.SetModule(slot, was);
                    fit.SetCharge(slot, charge);
                    ++compared;
                }
            }
    }
    // Guards against a pass with hardly anything compared, as when slots are skipped for being
    // empty or disabled. Charge previews are not counted.
    EXPECT_GT(compared, 100);
}

TEST(Preview, OnWorkersAsAloneAndStoppedAtOnce)
{
    const TGameData& d = Program();
    const auto pilot = MakeAllSkillsCharacter(d.skills, 5);
    ManualClock clock{46000.0};
    TFit fit(&d.effects, d.gameRules.get(), clock);
    fit.SetCharacter(pilot.get());
    Read(fit, "apocalypse_pulse");
    // Every low-slot module the data has, in the first low slot.
    std::vector<const TModule*> lows;
    // Takes only modules that the game's rules know as well, and stops adding at 120.
    for (const auto& e : d.modules)
        if (e.object->typeSlot == kSlotLow && d.gameRules->Type(static_cast<uint32_t>(e.object->typeID)) &&
            lows.size() < 120)
            lows.push_back(e.object);
    const TSlot& slot = fit.Slot(kSlotLow, 1);
    const TFitSnapshot snapshot = SnapshotOf(fit, clock.Now());
    // Guards got and reports, which the callback writes from the workers. Both are sized
    // beforehand, so a report only fills its own index.
    std::mutex m;
    std::vector<TPreviewNumbers> got(lows.size());
    std::vector<int> reports(lows.size(), 0);
    TPreviewRun run(snapshot, slot.Index(), lows, TPreviewAs::Module, 2, [&](size_t i, const TPreviewNumbers& n) {
        const std::lock_guard lock(m);
        got[i] = n;
        ++reports[i];
    });
    // The results are read below without the lock, so the run must be finished first.
    run.Wait();
    for (size_t i = 0; i < lows.size(); ++i) {
        // Exactly one: 0 would be a module never reported, 2 one reported twice.
        EXPECT_EQ(reports[i], 1) << lows[i]->typeName;
        EXPECT_EQ(got[i], PreviewWith(snapshot, slot.Index(), lows[i], TPreviewAs::Module)) << lows[i]->typeName;
    }
    // Stopped after the first report: nothing comes after Stop returns.
    std::atomic<int> after{0};
    std::atomic<bool> stopping{false};
    {
        TPreviewRun stopped(snapshot, slot.Index(), lows, TPreviewAs::Module, 2, [&](size_t, const TPreviewNumbers&) {
            if (stopping)
                ++after;
        });
        // Called straight after the start, without waiting for a report, so any number may have
        // come by then. Those do not count: stopping is set only once Stop has returned.
        stopped.Stop();
        stopping = true;
    }
    // Checked after the block, so a report made while the run is destroyed would count too.
    EXPECT_EQ(after, 0);
}

} // namespace
} // namespace kh

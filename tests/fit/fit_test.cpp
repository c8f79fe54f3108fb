#include "fit/fit.h"
#include "rules/derived.h"
#include "simulation/simulation.h"
#include "support/small_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kh {
namespace {

class FitRules : public test::SmallWorld
{};

TEST_F(FitRules, SlotRules)
{
    fit.SetShip(Frig());
    EXPECT_TRUE(fit.Slot(kSlotHigh, 3).Enabled);
    EXPECT_FALSE(fit.Slot(kSlotHigh, 4).Enabled);
    EXPECT_TRUE(fit.Slot(kSlotMedium, 8).Enabled); // ten medium slots open eight
    EXPECT_FALSE(fit.InstallInFirstFreeSlot(M("Nowhere")));
    EXPECT_TRUE(fit.InstallInFirstFreeSlot(M("Blaster")));
    EXPECT_EQ(fit.Slot(kSlotHigh, 1).Module, M("Blaster"));
    // With the one turret hardpoint taken a second turret is fitted all the same, and the fit
    // lists the problem (a refusal said nothing, and a turret could not even be moved).
    EXPECT_TRUE(FitProblems(fit).empty());
    EXPECT_TRUE(fit.InstallInFirstFreeSlot(M("Railgun")));
    EXPECT_EQ(fit.Slot(kSlotHigh, 2).Module, M("Railgun"));
    const auto problems = FitProblems(fit);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, TProblemKind::TurretHardpoints);
    EXPECT_EQ(ProblemCode(problems[0].kind), "turretHardpoints");
    fit.SetModule(fit.Slot(kSlotHigh, 2), nullptr);
    EXPECT_TRUE(FitProblems(fit).empty());
    const TDrag railgun{.source = TDragSource::ModuleBrowser, .module = M("Railgun")};
    EXPECT_TRUE(fit.AcceptsDropOnSlot(fit.Slot(kSlotHigh, 2), railgun));
    EXPECT_FALSE(fit.AcceptsDropOnSlot(fit.Slot(kSlotMedium, 2), railgun)); // wrong row
    EXPECT_FALSE(fit.AcceptsDropOnSlot(fit.Slot(kSlotHigh, 5), railgun));   // closed
    EXPECT_TRUE(fit.DropOnSlot(fit.Slot(kSlotHigh, 2), railgun));
    EXPECT_EQ(fit.Slot(kSlotHigh, 2).Module, M("Railgun"));
    EXPECT_TRUE(fit.Slot(kSlotHigh, 2).Active);

    // Charges: matching group and size only, onto a module, from the ammunition browser.
    const TSlot& hi1 = fit.Slot(kSlotHigh, 1);
    EXPECT_FALSE(fit.AcceptsDropOnSlot(hi1, {.source = TDragSource::AmmoBrowser, .charge = M("Charge M")}));
    const TDrag chargeS{.source = TDragSource::AmmoBrowser, .charge = M("Charge S")};
    EXPECT_FALSE(fit.AcceptsDropOnSlot(hi1, {.source = TDragSource::ModuleBrowser, .charge = M("Charge S")}));
    EXPECT_TRUE(fit.AcceptsDropOnSlot(hi1, chargeS));
    EXPECT_TRUE(fit.DropOnSlot(hi1, chargeS));
    EXPECT_EQ(hi1.Charge, M("Charge S"));
    EXPECT_TRUE(HasCharges(hi1.Module));
    fit.SetModule(hi1, M("Railgun")); // a new module unloads the charge
    EXPECT_EQ(hi1.Charge, nullptr);

    // A module dragged from one slot to another moves; off the slots it goes away.
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Booster"));
    const TSlot& medium3 = fit.Slot(kSlotMedium, 3);
    EXPECT_TRUE(fit.DropOnSlot(
        medium3, {.source = TDragSource::SlotPicture, .module = M("Booster"), .fromSlot = &fit.Slot(kSlotMedium, 1)}));
    EXPECT_EQ(medium3.Module, M("Booster"));
    EXPECT_EQ(fit.Slot(kSlotMedium, 1).Module, nullptr);
    const TDrag offTheSlots{.source = TDragSource::SlotPicture, .module = M("Booster"), .fromSlot = &medium3};
    EXPECT_TRUE(fit.AcceptsDropOnBackground(offTheSlots));
    EXPECT_FALSE(fit.AcceptsDropOnBackground({.source = TDragSource::SlotPicture, .module = M("Booster")}));
    fit.DropOnBackground(offTheSlots);
    EXPECT_EQ(medium3.Module, nullptr);
    // Dropped onto a closed slot, a dragged module is removed as well (and fills nothing).
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip"));
    const TDrag chip{.source = TDragSource::SlotPicture, .module = M("Chip"), .fromSlot = &fit.Slot(kSlotLow, 1)};
    EXPECT_TRUE(fit.AcceptsDropOnSlot(fit.Slot(kSlotLow, 3), chip));
    EXPECT_FALSE(fit.DropOnSlot(fit.Slot(kSlotLow, 3), chip));
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
    EXPECT_EQ(fit.Slot(kSlotLow, 3).Module, nullptr);
    // Two turrets on one hardpoint: either moves to a free slot.
    ASSERT_EQ(fit.Slot(kSlotHigh, 2).Module, M("Railgun"));
    const TDrag moved{.source = TDragSource::SlotPicture, .module = M("Railgun"), .fromSlot = &hi1};
    EXPECT_TRUE(fit.AcceptsDropOnSlot(fit.Slot(kSlotHigh, 3), moved));
    EXPECT_TRUE(fit.DropOnSlot(fit.Slot(kSlotHigh, 3), moved));
    EXPECT_EQ(fit.Slot(kSlotHigh, 3).Module, M("Railgun"));
    EXPECT_EQ(hi1.Module, nullptr);
    // While simulating nothing is accepted.
    TSimulation sim(fit);
    ASSERT_TRUE(sim.StartSimulation());
    EXPECT_FALSE(
        fit.AcceptsDropOnSlot(fit.Slot(kSlotLow, 1), {.source = TDragSource::ModuleBrowser, .module = M("Chip")}));
    const TDrag other{.source = TDragSource::ShipBrowser, .ship = ships.FindByName("Other")};
    EXPECT_FALSE(fit.AcceptsDropOnBackground(other));
    sim.StopSimulation();
    fit.DropOnBackground(other);
    EXPECT_EQ(fit.ActiveShip(), ships.FindByName("Other"));
}

// Every listener hears each change once: a slot change names its slot and comes after the
// calculation; a character change recalculates; a batch of changes on one slot still names it.
TEST_F(FitRules, ListenersHearEachChangeOnce)
{
    fit.SetShip(Frig());
    std::vector<TFitChange> first, second;
    const int a = fit.listeners.Add([&](const TFitChange& c) { first.push_back(c); });
    fit.listeners.Add([&](const TFitChange& c) {
        second.push_back(c);
        EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, fit.Slot(kSlotLow, 1).Active ? 20 : 0); // computed before
    });
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].slot, &fit.Slot(kSlotLow, 1));
    EXPECT_TRUE(first[0].recalculated);
    EXPECT_FALSE(first[0].shipChanged);
    EXPECT_EQ(second.size(), 1u);

    AddEffect(effects.staticShip, "Electronics", acCpuOutput, 5, esStaticShip);
    auto pilot = Pilot({{"Electronics", 5}});
    fit.SetCharacter(pilot.get());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(first[1].recalculated);
    EXPECT_FALSE(first[1].slotsChanged);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuOutput, 125);

    {
        TFit::TBatch batch(fit);
        fit.SetModule(fit.Slot(kSlotHigh, 1), M("Blaster"));
        fit.SetCharge(fit.Slot(kSlotHigh, 1), M("Charge S"));
        fit.SetAutoRepeat(fit.Slot(kSlotHigh, 1), true);
        EXPECT_EQ(first.size(), 2u); // nothing until the batch ends
    }
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].slot, &fit.Slot(kSlotHigh, 1));
    EXPECT_TRUE(first[2].recalculated);

    fit.listeners.Remove(a);
    fit.SetActive(fit.Slot(kSlotLow, 1), false);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(second.size(), 4u);
}

// Undo and redo: each action is one step, a restored fit is computed and marked modified again,
// and an action that changes nothing leaves no step.

} // namespace
} // namespace kh

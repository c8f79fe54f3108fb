#include "fit/fit.h"
#include "rules/rules.h"
#include "support/small_world.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

class Rules : public test::SmallWorld
{};

// A computed fit is a value: a change computes a new one, a result held keeps its numbers, and
// another character's numbers leave the fit's alone.
TEST_F(Rules, AResultIsNeverChangedAfterward)
{
    AddEffect(effects.staticModules, "Weapon Upgrades", acCpuNeed, -5, esStaticModules, {M("Chip")});
    auto pilot = Pilot({{"Weapon Upgrades", 4}});
    fit.SetShip(Frig());
    const TSlot& low = fit.Slot(kSlotLow, 2);
    fit.SetModule(low, M("Chip"));
    const std::shared_ptr<const TFitResult> before = fit.SharedResult();
    EXPECT_DOUBLE_EQ(before->ship.cpuUsed, 20);
    // Keyed by the slot: the chip's values at low slot 2, nothing in the slot before it.
    EXPECT_EQ(before->Slot(low).module, M("Chip"));
    EXPECT_DOUBLE_EQ(before->Slot(low).values.cpu, 20);
    EXPECT_EQ(before->Slot(fit.Slot(kSlotLow, 1)).module, nullptr);

    const auto other = fit.ComputeFor(pilot.get(), clock.Now());
    EXPECT_DOUBLE_EQ(other->ship.cpuUsed, 16);
    EXPECT_EQ(other->character, pilot.get());
    EXPECT_EQ(fit.SharedResult(), before);

    fit.SetCharacter(pilot.get());
    EXPECT_NE(fit.SharedResult(), before);
    EXPECT_DOUBLE_EQ(fit.Result().ship.cpuUsed, 16);
    EXPECT_DOUBLE_EQ(fit.Result().Slot(low).values.cpu, 16);
    fit.SetActive(low, false);
    EXPECT_EQ(fit.Result().Slot(low).state, TModuleState::Offline);
    EXPECT_DOUBLE_EQ(fit.Result().ship.cpuUsed, 0);
    EXPECT_DOUBLE_EQ(before->ship.cpuUsed, 20);
    EXPECT_EQ(before->Slot(low).state, TModuleState::Active);
}

// A cleared shipyard keeps nothing of the ship before: no problems, no numbers, no pilot.
TEST_F(Rules, NoShipNoResult)
{
    auto pilot = Pilot({{"Weapon Upgrades", 4}});
    fit.SetCharacter(pilot.get());
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotHigh, 1), M("Blaster"));
    fit.SetModule(fit.Slot(kSlotHigh, 2), M("Blaster")); // 50.26 power of 50
    ASSERT_FALSE(FitProblems(fit).empty());
    fit.SetShip(nullptr);
    EXPECT_TRUE(FitProblems(fit).empty());
    EXPECT_EQ(fit.Result().ship.type, nullptr);
    EXPECT_EQ(fit.Result().Slot(fit.Slot(kSlotHigh, 1)).module, nullptr);
    fit.SetCharacter(nullptr);
    pilot.reset();
    EXPECT_EQ(fit.Result().character, nullptr);
}

} // namespace
} // namespace kh

#include "rules/fitted_ship.h"
#include "support/classic_ships.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

// The working ship a fit computes on, over the ship types of the classic test data.
class FittedShip : public test::ClassicShips
{};

TEST_F(FittedShip, AssignResetsAWorkingShipButKeepsItsCapacitor)
{
    const TShip* inc = ships.FindByName("Incursus");
    TFittedShip work(1000.0);
    const TDateTime origin = work.CapOrigin;
    EXPECT_DOUBLE_EQ(origin, 1000.0 - 10000.0 / 86400.0);
    work.velocityNow = 99;
    work.ShipTypeLog.push_back({"old", -1});
    work.PenaltyList(rkArmorEm).AddModifier(nullptr, 20);
    work.Assign(inc);
    EXPECT_EQ(work.type, inc);
    EXPECT_EQ(work.typeName, "Incursus");
    EXPECT_EQ(work.CapOrigin, origin);
    EXPECT_EQ(work.velocityNow, 99);
    EXPECT_EQ(work.shieldNow, 300);
    EXPECT_EQ(work.race, kRaceNone); // not copied
    // The type's own bonuses stay with the type; the working ship reaches them through it.
    EXPECT_EQ(work.type->shipTypeEffects.size(), 3u);
    EXPECT_TRUE(work.ShipTypeLog.empty());
    EXPECT_EQ(work.PenaltyList(rkArmorEm).Count(), 0u);
    EXPECT_NEAR(work.ResonanceNow(rkArmorEm), 1 - 0.5, 1e-12);
    work.Assign(nullptr);
    EXPECT_EQ(work.typeName, "Incursus");
}

} // namespace
} // namespace kh

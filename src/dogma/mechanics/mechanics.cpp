#include "dogma/mechanics/mechanic.h"

#include <array>

namespace kh {

std::span<const TMechanic* const> Mechanics()
{
    static constexpr std::array<const TMechanic*, 16> kAll = {
        &kOnlineFittingLoad,
        &kLauncherFitted,
        &kTurretFitted,
        &kMicrowarpdrive,
        &kAfterburner,
        &kArmorRigDrawback,
        &kRigCalibration,
        &kDroneBandwidth,
        &kMissileEmDamageBonus,
        &kMissileExplosiveDamageBonus,
        &kMissileThermalDamageBonus,
        &kMissileKineticDamageBonus,
        &kDroneDamageBonus,
        &kSelfRateOfFire,
        &kSlotModifier,
        &kHardpointModifier,
    };
    return kAll;
}

const TMechanic* MechanicOfEffect(uint16_t effectID)
{
    if (effectID == 0)
        return nullptr;
    for (const TMechanic* m : Mechanics())
        if (m->effect == effectID)
            return m;
    return nullptr;
}

} // namespace kh

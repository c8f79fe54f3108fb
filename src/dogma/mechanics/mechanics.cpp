#include "dogma/mechanics/mechanic.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kh {

std::span<const TMechanic* const> Mechanics()
{
    static constexpr std::array<const TMechanic*, 20> kAll = {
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
        &kSpoolUp,
        &kHullResistanceStacking,
        &kAdaptiveArmorHardener,
        &kCommandBursts,
    };
    return kAll;
}

bool StacksWithoutPenalty(uint16_t attributeID)
{
    static const std::vector<uint16_t> kAll = [] {
        std::vector<uint16_t> list;
        for (const TMechanic* m : Mechanics())
            list.insert(list.end(), m->unpenalised.begin(), m->unpenalised.end());
        return list;
    }();
    return std::find(kAll.begin(), kAll.end(), attributeID) != kAll.end();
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

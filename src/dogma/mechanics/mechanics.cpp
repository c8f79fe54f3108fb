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

namespace {

const std::vector<std::string_view>& Labels()
{
    static const std::vector<std::string_view> kLabels = [] {
        std::vector<std::string_view> list;
        for (const TMechanic* m : Mechanics()) {
            list.push_back(m->name);
            for (const TWarfareBuff& b : m->buffs)
                list.push_back(b.name);
        }
        return list;
    }();
    return kLabels;
}

} // namespace

uint16_t MechanicLabelOf(std::string_view name)
{
    const auto& labels = Labels();
    const auto it = std::find(labels.begin(), labels.end(), name);
    return it == labels.end() ? 0 : static_cast<uint16_t>(it - labels.begin() + 1);
}

std::string_view MechanicLabel(uint16_t number)
{
    const auto& labels = Labels();
    return number >= 1 && number <= labels.size() ? labels[number - 1u] : std::string_view();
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

#pragma once

#include <cstdint>

namespace kh {

// Size classes and weapon classes of modules and effects (TModule::WeaponClass, TEffect::WeaponClass).
inline constexpr uint8_t kSizeLarge = 0, kSizeMedium = 1, kSizeSmall = 2, kSizeAny = 3;
inline constexpr uint8_t kWeaponProjectile = 0, kWeaponLauncher = 1, kWeaponMining = 2, kWeaponLaser = 3,
                         kWeaponHybrid = 4, kWeaponCapBooster = 5, kWeaponScannerProbe = 6, kWeaponSurveyProbe = 7,
                         kWeaponNone = 8;

} // namespace kh

#pragma once

// The Double attributes of a ship type between velocityNow and shieldCapacity, in declaration
// order: X(member).
#define KH_SHIP_DOUBLE_ATTRIBUTES(X)                                                                                   \
    X(maxVelocity)                                                                                                     \
    X(droneCapacity)                                                                                                   \
    X(rechargeRate)                                                                                                    \
    X(shieldCharge)                                                                                                    \
    X(shieldRechargeRate)                                                                                              \
    X(launcherSlotsLeft)                                                                                               \
    X(turretSlotsLeft)                                                                                                 \
    X(charge)                                                                                                          \
    X(capacity)                                                                                                        \
    X(maxLockedTargets)                                                                                                \
    X(techLevel)                                                                                                       \
    X(scanResolution)                                                                                                  \
    X(maxTargetRange)                                                                                                  \
    X(powerLoad)                                                                                                       \
    X(powerToSpeed)                                                                                                    \
    X(warpFactor)                                                                                                      \
    X(cpuLoad)                                                                                                         \
    X(hpToCapacity)                                                                                                    \
    X(scanSpeed)                                                                                                       \
    X(mainColor)                                                                                                       \
    X(maxPassengers)                                                                                                   \
    X(uniformity)                                                                                                      \
    X(warpCapacitorNeed)                                                                                               \
    X(scanRadarStrength)                                                                                               \
    X(scanLadarStrength)                                                                                               \
    X(scanMagnetometricStrength)                                                                                       \
    X(scanGravimetricStrength)                                                                                         \
    X(propulsionGraphicID)                                                                                             \
    X(gfxBoosterID)                                                                                                    \
    X(armorDamage)                                                                                                     \
    X(shipBonusAC)                                                                                                     \
    X(shieldUniformity)                                                                                                \
    X(armorUniformity)                                                                                                 \
    X(structureUniformity)                                                                                             \
    X(signatureRadius)                                                                                                 \
    X(shipBonusAC2)                                                                                                    \
    X(maxDirectionalVelocity)                                                                                          \
    X(minTargetVelDmgMultiplier)                                                                                       \
    X(shipBonusAB)                                                                                                     \
    X(shipBonusAB2)                                                                                                    \
    X(warpSpeedMultiplier)                                                                                             \
    X(mass)                                                                                                            \
    X(shipBonusGB)                                                                                                     \
    X(shipBonusGB2)                                                                                                    \
    X(shipBonusCB)                                                                                                     \
    X(shipBonus2CB)                                                                                                    \
    X(shipBonusCB3)                                                                                                    \
    X(shipBonusMB)                                                                                                     \
    X(shipBonusMB2)                                                                                                    \
    X(shipBonusCC)                                                                                                     \
    X(shipBonusCC2)                                                                                                    \
    X(eliteBonusLogistics1)                                                                                            \
    X(eliteBonusLogistics2)                                                                                            \
    X(shipBonusMC)                                                                                                     \
    X(shipBonusMC2)                                                                                                    \
    X(shipBonusGC)                                                                                                     \
    X(shipBonusGC2)                                                                                                    \
    X(eliteBonusHeavyGunship1)                                                                                         \
    X(eliteBonusHeavyGunship2)                                                                                         \
    X(shipBonusAF)                                                                                                     \
    X(shipBonus2AF)                                                                                                    \
    X(shipBonusAI)                                                                                                     \
    X(shipBonusCI)                                                                                                     \
    X(shipBonusGI)                                                                                                     \
    X(shipBonusMI)                                                                                                     \
    X(shipBonusCF)                                                                                                     \
    X(shipBonusGF)                                                                                                     \
    X(shipBonusMF)                                                                                                     \
    X(shipBonusCF2)                                                                                                    \
    X(shipBonusGF2)                                                                                                    \
    X(shipBonusMF2)                                                                                                    \
    X(shipScanResistance)                                                                                              \
    X(upgradeCapacity)                                                                                                 \
    X(rigSize)                                                                                                         \
    X(droneBandwidth)

// The eight base resonances.
#define KH_SHIP_RESONANCES(X)                                                                                          \
    X(armorEmDamageResonance)                                                                                          \
    X(armorExplosiveDamageResonance)                                                                                   \
    X(armorKineticDamageResonance)                                                                                     \
    X(armorThermalDamageResonance)                                                                                     \
    X(shieldEmDamageResonance)                                                                                         \
    X(shieldExplosiveDamageResonance)                                                                                  \
    X(shieldKineticDamageResonance)                                                                                    \
    X(shieldThermalDamageResonance)

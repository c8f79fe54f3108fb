#pragma once

#include "common/clock.h"
#include "common/datetime.h"
#include "data/ship.h"

#include <array>
#include <memory>

namespace kh {

class TCharacter;
class TEffects;

// A clock the capacitor curve can follow instead of the wall clock: the simulation's.
class TCurveClock
{
public:
    virtual ~TCurveClock() = default;
    // The clock's time now, as a date-time (days).
    virtual double CurveClockNow() const = 0;
};

// The working ship of a fit: reset from its ship type before every calculation, which then
// changes its values; beside them what only a fit has: the resistance penalty lists, the effect
// logs, the capacitor curve and the clock it follows, and the character and skill effects it is
// computed with.
class TFittedShip : public TShipValues
{
public:
    // `now` is the creation time; the capacitor curve starts 10,000 s before it.
    explicit TFittedShip(TDateTime now);
    TFittedShip();
    TFittedShip(const TFittedShip&) = delete;
    TFittedShip& operator=(const TFittedShip&) = delete;

    // The ship type it was last reset from; null before the first.
    const TShip* type = nullptr;
    TDateTime CapOrigin;
    int32_t CapT = 0;
    const TCurveClock* SimClockRef = nullptr;
    bool RealTimeCapacitor = false;
    std::array<TPenaltyList, kResistanceKindCount> penaltyLists;
    TEffectLog StaticModuleLog;
    TEffectLog DynamicModuleLog;
    TEffectLog ShipTypeLog;
    TEffectLog StaticShipLog;
    TEffectLog ChargeLog;
    // Who flies it (none: no skill is trained) and the classic skill effects.
    const TCharacter* character = nullptr;
    const TEffects* effects = nullptr;
    // The hardpoints the hull has, fitted or free, where the rules give them (a strategic
    // cruiser's come from its subsystems); unset: the hull type's own.
    double turretHardpoints = kUnset, launcherHardpoints = kUnset;

    // Resets the ship from a ship type: its values, empty penalty lists and logs (nullptr
    // changes nothing).
    void Assign(const TShip* type);
    TPenaltyList& PenaltyList(TResistanceKind kind) { return penaltyLists[kind]; }
    // The resistance (0.25 = 25 %) of a kind from its penalty list and base resonance.
    double ResonanceNow(TResistanceKind kind) const;

    // The capacitor curve: the level t milliseconds after it was empty. A ship the game's rules
    // computed (or a capacitor given by its numbers asked so) recharges by the game's curve,
    // c (1 - e^(-5t/tau))^2; otherwise by the classic one, c (1 - sech(5t/tau)).
    bool GameCapacitorCurve() const { return gameCurve; }
    bool gameCurve = false;
    // Takes the values another computation found (the ship's values, resistances and logs),
    // keeping its own capacitor curve, clock and speed of the moment.
    void TakeValues(const TFittedShip& from);
    double CapAt(double t) const;
    // Milliseconds on the curve now: by the simulation clock when one is attached and
    // RealTimeCapacitor is off, else by the wall clock.
    double CurveTime(const Clock& wallClock) const;
    // The level now.
    double CapNow(const Clock& wallClock) const { return CapAt(CurveTime(wallClock)); }
    // Moves the curve's origin so that the level now is `level` (and CapT to the point reached).
    void SetCapLevel(double level, const Clock& wallClock);
    // Capacitor gained during the 1000 ms of the curve before `t`.
    double RechargePerSecond(double t) const;
};

} // namespace kh

#include "rules/fitted_ship.h"

#include "common/numbers.h"

#include <cmath>

namespace kh {

TFittedShip::TFittedShip(TDateTime now) : CapOrigin(now - 10000.0 / kSecondsPerDay) {}

TFittedShip::TFittedShip() : TFittedShip(SystemClock::Instance().Now()) {}

double TFittedShip::ResonanceNow(TResistanceKind kind) const
{
    return penaltyLists[kind].Resistance(BaseResonance(kind));
}

void TFittedShip::Assign(const TShip* from)
{
    if (!from)
        return;
    type = from;
    typeID = from->typeID;
    typeName = from->typeName;
    groupName = from->groupName;
    hiSlots = from->hiSlots;
    medSlots = from->medSlots;
    lowSlots = from->lowSlots;
    rigSlots = from->rigSlots;
    // The speed of the moment is the simulation's, kept across its calculations.
    for (const auto& a : DoubleAttributes()) {
        if (a.member == &TShipValues::velocityNow || a.member == &TShipValues::velocityFactor)
            continue;
        this->*a.member = from->*a.member;
    }
    for (TPenaltyList& list : penaltyLists)
        list.Clear();
    StaticModuleLog.clear();
    DynamicModuleLog.clear();
    ShipTypeLog.clear();
    StaticShipLog.clear();
    ChargeLog.clear();
}

void TFittedShip::TakeValues(const TFittedShip& from)
{
    const double velocity = velocityNow;
    TShipValues::operator=(from);
    velocityNow = velocity;
    type = from.type;
    penaltyLists = from.penaltyLists;
    StaticModuleLog = from.StaticModuleLog;
    DynamicModuleLog = from.DynamicModuleLog;
    ShipTypeLog = from.ShipTypeLog;
    StaticShipLog = from.StaticShipLog;
    ChargeLog = from.ChargeLog;
    character = from.character;
    effects = from.effects;
    gameCurve = from.gameCurve;
    turretHardpoints = from.turretHardpoints;
    launcherHardpoints = from.launcherHardpoints;
}

double TFittedShip::CapAt(double t) const
{
    const double c = capacitorCapacity;
    const double tau = rechargeRate;
    if (IsUnset(c) || IsUnset(tau) || tau <= 0 || t == 0)
        return 0;
    if (t < 0)
        return c;
    const double x = 5 * t / tau;
    if (GameCapacitorCurve()) {
        // Full from five recharge times on, where the curve is within a hundred-billionth of it.
        if (x >= 25)
            return c;
        const double root = -std::expm1(-x);
        return c * root * root;
    }
    // 1/cosh overflows to 0 for large x, which is the curve's limit anyway.
    return c * (1 - 1 / std::cosh(x));
}

namespace {

// "Now" of the curve: the simulation clock's time when one is attached and the ship does not
// follow the wall clock.
double CurveNow(const TFittedShip& ship, const Clock& wallClock)
{
    if (ship.SimClockRef && !ship.RealTimeCapacitor)
        return ship.SimClockRef->CurveClockNow();
    return wallClock.Now();
}

} // namespace

double TFittedShip::CurveTime(const Clock& wallClock) const
{
    // Date-times near today carry about a microsecond of rounding; a hundredth of a millisecond
    // keeps a whole millisecond from truncating to the one before.
    return std::trunc(std::fabs(CurveNow(*this, wallClock) - CapOrigin) * kMsPerDay + 0.01);
}

void TFittedShip::SetCapLevel(double level, const Clock& wallClock)
{
    const double tau = rechargeRate;
    const double c = capacitorCapacity;
    double i = 1;
    if (!IsUnset(tau) && tau > 0 && !IsUnset(c) && c > 0 && level > 0) {
        // Full: the classic curve stops at the recharge time; the game's only nears the capacity,
        // within a hundred-billionth of it after five recharge times.
        const bool game = GameCapacitorCurve();
        const double limit = std::floor(game ? 5 * tau : tau) + 1;
        if (level >= c) {
            i = limit;
        } else {
            // Solve the curve for t, then settle on the first whole millisecond that reaches the
            // level, as stepping from 1 would.
            const double t =
                game ? -tau / 5 * std::log1p(-std::sqrt(level / c)) : tau / 5 * std::acosh(1 / (1 - level / c));
            i = std::max(1.0, std::ceil(t));
            while (i > 1 && CapAt(i - 1) >= level)
                --i;
            while (i < limit && CapAt(i) < level)
                ++i;
            i = std::min(i, limit);
        }
    }
    CapOrigin = CurveNow(*this, wallClock) - i / kMsPerDay;
    CapT = static_cast<int32_t>(i);
}

double TFittedShip::RechargePerSecond(double t) const
{
    const double before = t < 1000 ? capacitorCapacity : CapAt(t - 1000);
    return CapAt(t) - before;
}

} // namespace kh

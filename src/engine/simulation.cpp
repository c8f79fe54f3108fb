/*
 * Simulates a fit in use, with modules that start, cycle, repeat and drain the capacitor. Cycle
 * ends are measured on the simulation's own clock, whereas the capacitor calls are given the wall
 * clock. Activate enters a slot in the active rows and the timers, StopCycle marks it, and
 * CycleTick ends or repeats it. SimulationStep separately rebuilds the simulated ship from the
 * fitted type, reapplies the modules and refreshes the display texts. StartSimulation has to come
 * first, because the step does nothing until it has set the simulating flag.
 */
#include "engine/simulation.h"

#include "common/format.h"
#include "common/numbers.h"
#include "engine/calc.h"
#include "engine/cap_analysis.h"

#include <algorithm>
#include <cmath>

namespace kh {

// The slot callbacks capture this object, so they may be called only while it lives. Log row types
// are 0 for a start, 1 for a stop, 2 for a refusal and 3 for the periodic row.
TSimulation::TSimulation(TFit& fit, const Clock& wall) : clock(wall), fit_(fit), wall_(wall)
{
    clock.Create(1);
    clock.Stop();
    log.push_back(std::string(kSimulationLogHeader));
    for (auto& row : fit_.slots) {
        for (TSlot& s : row) {
            s.OnActivate = [this](TSlot& slot) {
                const double need = CapacitorNeed(slot, slot.Ship);
                // The need is paid in full at the start of a cycle, and before the row is logged,
                // so the row shows the level after payment.
                if (slot.Module && !IsUnset(need))
                    Ship().SetCapLevel(RoundHalfEven(Ship().CapNow(wall_) - need), wall_);
                LogRow(&slot, 0);
            };
            s.OnStop = [this](TSlot& slot) { LogRow(&slot, 1); };
            s.OnRefused = [this](TSlot& slot) {
                ++refused;
                LogRow(&slot, 2);
            };
        }
    }
}

bool TSimulation::StartSimulation()
{
    if (!fit_.ActiveShip) {
        if (showMessage)
            showMessage(kSelectShipFirst);
        return false;
    }
    for (auto& row : fit_.slots)
        for (TSlot& s : row)
            s.CycleEnd = 0;
    TShip& ship = Ship();
    ship.RealTimeCapacitor = true;
    ship.SimClockRef = &clock;
    clock.Stop();
    ship.Assign(fit_.ActiveShip);
    // Has to follow Assign, which supplies the capacity that the capacitor and shield are filled
    // to.
    ship.SetCapLevel(ship.capacitorCapacity, wall_);
    ship.shieldNow = ship.shieldCapacity;
    fit_.simulating = true;
    fit_.SelectSlot(nullptr);
    return true;
}

void TSimulation::StopSimulation()
{
    texts.caption = "Simulate";
    clock.Stop();
    for (auto& row : fit_.slots) {
        for (TSlot& s : row) {
            s.StopRequested = true;
            StopCycle(s, true);
        }
    }
    // The running cycles end at their next tick.
    const std::vector<TSlot*> running = timers;
    // Walks a copy because CycleTick erases the slot from timers. The abort mark ends a cycle
    // whatever time it has left, and the stop request prevents a repeat.
    for (TSlot* s : running)
        CycleTick(*s);
    fit_.simulating = false;
    fit_.SelectSlot(nullptr);
    fit_.Recalculate();
}

std::string TSimulation::RemainingText(const TSlot& slot) const
{
    const double seconds = std::max(0.0, (slot.CycleEnd - clock.SimTime) * kSecondsPerDay);
    // Tenths are cut, not rounded, so 2.39 shows as 2.3. The small addend catches products that
    // fall just short: 22.9999999999 becomes 23 and shows 2.3 instead of 2.2.
    const int64_t tenths = static_cast<int64_t>(std::trunc(seconds * 10 + 1e-9));
    return IntToText(tenths / 10) + FormatSettings::Current().decimalSeparator + IntToText(tenths % 10);
}

// Works as a toggle: on a cycling slot it requests a stop and lets the cycle run out. CycleTick
// passes false for first when repeating, so the cycle count goes on instead of restarting at 1.
void TSimulation::Activate(TSlot& slot, bool first)
{
    if (!fit_.simulationShip)
        return;
    if (Cycling(slot)) {
        StopCycle(slot, false);
        return;
    }
    // Set before the check because CanActivate receives nothing but the slot, and the OnActivate
    // callback later reads the ship from it.
    slot.Ship = &Ship();
    if (!CanActivate(slot))
        return;
    const double need = CapacitorNeed(slot, &Ship());
    // A level equal to the need is refused too: 40 left does not start a module needing 40.
    // Without auto-shutdown, or with the need unset, the level is not tested.
    if (slot.AutoShutdown && !IsUnset(need) && Ship().CapNow(wall_) <= need) {
        if (slot.OnRefused)
            slot.OnRefused(slot);
        return;
    }
    slot.StopRequested = false;
    slot.CycleCount = first ? 1 : slot.CycleCount + 1;
    slot.Aborted = false;
    // SimTime counts in days, so the cycle time in milliseconds is divided by kMsPerDay.
    slot.CycleEnd = clock.SimTime + CycleTime(slot, &Ship()) / kMsPerDay;
    RemoveRow(slot);
    activeRows.push_back({&slot, Format("%s (%d)", slot.Module->typeName, slot.SlotNr), RemainingText(slot),
                          IsUnset(need) ? std::string("-") : FormatFloat("0.00", need), slot.CycleCount});
    if (std::find(timers.begin(), timers.end(), &slot) == timers.end())
        timers.push_back(&slot);
    slot.Cycling = true;
    slot.Redraw();
    // Called last, so the callback sees the slot with its new cycle already recorded.
    if (slot.OnActivate)
        slot.OnActivate(slot);
}

// Only marks the slot; CycleTick does the ending. With abort the cycle ends at the next tick,
// without it at its regular end.
void TSimulation::StopCycle(TSlot& slot, bool abort)
{
    slot.StopRequested = true;
    slot.Aborted = abort;
    if (slot.OnStop)
        slot.OnStop(slot);
    slot.Redraw();
}

void TSimulation::RemoveRow(const TSlot& slot)
{
    activeRows.erase(
        std::remove_if(activeRows.begin(), activeRows.end(), [&](const TActiveRow& r) { return r.slot == &slot; }),
        activeRows.end());
}

// May erase the slot from timers and add it again, so a caller must not iterate over timers itself
// while calling this.
void TSimulation::CycleTick(TSlot& slot)
{
    // A cycle still runs at the exact moment of CycleEnd, and a CycleEnd of 0 counts as over.
    const bool over = !(slot.CycleEnd > 0 && slot.CycleEnd >= clock.SimTime);
    if (over || slot.Aborted) {
        RemoveRow(slot);
        timers.erase(std::remove(timers.begin(), timers.end(), &slot), timers.end());
        // Cleared before the repeat, so that Activate finds a slot at rest and not a running one
        // to stop. If it refuses, the slot simply stays out of the timers.
        slot.CycleEnd = 0;
        slot.Cycling = false;
        if (slot.AutoRepeat && !slot.StopRequested)
            Activate(slot, false);
        slot.Redraw();
        return;
    }
    for (TActiveRow& r : activeRows)
        if (r.slot == &slot)
            r.remaining = RemainingText(slot);
}

// Gives capacitor per millisecond: a need of 40 over 5000 ms is 0.008, which SimulationStep
// multiplies by 1000 to get 8 per second. A module not set to repeat counts as 0, as it causes no
// lasting drain.
double TSimulation::DrainRate(const TSlot& slot)
{
    if (!slot.Module || !slot.AutoRepeat || !Cycling(slot))
        return 0;
    const double need = CapacitorNeed(slot, &Ship());
    const double cycle = CycleTime(slot, &Ship());
    if (IsUnset(need) || IsUnset(cycle) || cycle <= 0)
        return 0;
    return need / cycle;
}

void TSimulation::ApplyCyclingModule(TSlot& slot)
{
    const TModule* m = slot.Module;
    if (!m || !slot.Active || !Cycling(slot) || IsUnset(m->duration))
        return;
    TShip& s = Ship();
    if (!IsUnset(m->shieldBonus) && !IsUnset(s.shieldNow)) {
        s.shieldNow += m->shieldBonus;
        if (!IsUnset(s.shieldCapacity))
            s.shieldNow = std::min(s.shieldNow, s.shieldCapacity);
    }
    if (!IsUnset(m->speedFactor) && !IsUnset(m->speedBoostFactor) && !IsUnset(s.mass) && s.mass > 0) {
        const double b = m->speedBoostFactor;
        const double speed = SpeedFactor(slot, &s);
        // With a boost of 1500000, a mass of 1000000 and a speed of 100 the quotient is 1, so the
        // factor is 2 and velocity doubles. The factor is assigned, not multiplied, so the last
        // such module decides.
        if (!IsUnset(speed))
            s.velocityFactor = b / (b / 3 + s.mass) * speed / 100 + 1;
    }
    AddModuleResistances(*m, s);
}

void TSimulation::SimulationStep()
{
    if (!fit_.simulating || !fit_.ActiveShip)
        return;
    TShip& s = Ship();
    texts.caption = "Simulate - " + FormatDateTime("hh:nn:ss", clock.SimTime);
    // Read before Assign rebuilds the ship and written back afterwards, so the capacitor keeps its
    // place on the recharge curve.
    const double curveTime = s.CurveTime(wall_);
    s.Assign(fit_.ActiveShip);
    s.CapT = static_cast<int32_t>(curveTime);
    // Back to neutral at each step, because ApplyCyclingModule sets it only while a speed module
    // cycles.
    s.velocityFactor = 1.0;
    double drain = 0;
    const TCharacter* character = fit_.SelectedCharacter;
    for (auto& row : fit_.slots) {
        for (TSlot& slot : row) {
            if (!slot.Module)
                continue;
            slot.Character = character;
            slot.Ship = &s;
            if (slot.Active)
                ApplyModule(slot, s);
            drain += DrainRate(slot) * 1000;
            if (slot.Active)
                LogModuleValues(slot, s);
        }
    }
    ApplyStaticShipEffects(fit_.Effects(), character, s);
    ApplyShipTypeEffects(fit_.Effects(), character, s);
    texts.drain = FormatFloat("0.000", drain);
    texts.charge = FormatFloat("0.000", s.RechargePerSecond(curveTime));
    texts.verdict = CapacitorVerdict(s, drain);
    lastDrain = drain;
    // A second pass, so that cycling modules work on mass and shield capacity after the fitted
    // modules and skill effects have been applied.
    for (auto& row : fit_.slots)
        for (TSlot& slot : row)
            if (slot.Module)
                ApplyCyclingModule(slot);
    if (!IsUnset(s.maxVelocity))
        s.velocityNow = std::trunc(s.maxVelocity * s.velocityFactor);
    const double level = s.CapNow(wall_);
    texts.gaugeMax = IsUnset(s.capacitorCapacity) ? 0 : static_cast<int>(std::trunc(s.capacitorCapacity));
    texts.gaugePos = std::max(0, static_cast<int>(std::trunc(level)));
    // Integer arithmetic drops the fraction: 125 of 400 gives 31%. An unset capacity leaves the
    // maximum at 0, which must not be divided by.
    texts.gaugeText = Format("%d%%", texts.gaugeMax > 0 ? texts.gaugePos * 100 / texts.gaugeMax : 0);
    texts.velocity = FormatFloat("0.#", IsUnset(s.velocityNow) ? 0 : s.velocityNow) + " m/sec";
    const double now = wall_.Now();
    // Paced by the wall clock, not by simulated time. Taking the present time as the new mark
    // means a long gap yields one row, not a burst.
    if (logSwitch && (now - lastPeriodic_) * kSecondsPerDay >= 1.0) {
        LogRow(nullptr, 3);
        lastPeriodic_ = now;
    }
}

void TSimulation::LogRow(const TSlot* slot, int type)
{
    if (!logSwitch)
        return;
    const TShip& s = Ship();
    // Rows without a module carry -1 in the slot type, slot number and module columns, so the
    // number of columns stays the same.
    const bool none = type == 3 || !slot || !slot->Module;
    const double velocity = IsUnset(s.velocityNow) ? 0 : s.velocityNow;
    const double curveTime = s.CurveTime(wall_);
    log.push_back(Format("%s\t%d\t%d\t%d\t%d\t%s\t%s\t%s", FormatDateTime("hh:nn:ss", clock.SimTime), type,
                         none ? -1 : slot->SlotType, none ? -1 : slot->SlotNr, none ? -1 : slot->Module->typeID,
                         FormatFloat("#.###", s.CapAt(curveTime)), FormatFloat("#.###", s.RechargePerSecond(curveTime)),
                         FormatFloat("#.###", velocity)));
}

void TSimulation::ClearLog()
{
    log.clear();
    log.push_back(std::string(kSimulationLogHeader));
}

std::string TSimulation::LogText() const
{
    std::string out;
    for (const auto& l : log) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool TSimulation::SetCapLevelAnswer(std::string_view answer)
{
    // The default of -1 lets one test refuse both unreadable text and negative numbers; 0 is
    // accepted.
    const int64_t v = StrToInt64Def(answer, -1);
    if (v < 0)
        return false;
    Ship().SetCapLevel(static_cast<double>(v), wall_);
    return true;
}

// Activate reads the flag when a cycle starts, so cycles already running are not touched but their
// repeats are.
void TSimulation::SetAutoShutdown(bool on)
{
    for (auto& row : fit_.slots)
        for (TSlot& s : row)
            s.AutoShutdown = on;
}

TSlotOverlay TSimulation::Overlay(const TSlot& slot)
{
    TSlotOverlay o;
    if (Cycling(slot) && slot.StopRequested && !slot.Aborted)
        o.stopping = true;
    else if (slot.Cycling)
        o.active = true;
    // CanActivate is asked about a copy, as the ship has to be set and the caller's slot is const.
    TSlot probe = slot;
    probe.Ship = &Ship();
    o.repeat = slot.AutoRepeat && CanActivate(probe);
    return o;
}

} // namespace kh

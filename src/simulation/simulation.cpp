/*
 * Runs the modules of a fit through simulated time and keeps the capacitor, shield and log of a
 * ship of its own, ship_. StartSimulation prepares that ship; Advance then cuts the time it is
 * given into ticks, which end or repeat cycles, and into steps, which recompute the ship and
 * refresh the display texts. Clicks and repeats both pass through ActivateSlot, which puts a slot
 * in timers_, while CycleTick takes it out again. Values are read from moment_, the last computed
 * state, or from the fit's own result when there is none. Listeners learn of each stage through
 * Tell.
 */
#include "simulation/simulation.h"

#include "common/format.h"
#include "common/numbers.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "rules/rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kh {

namespace {

// The cycle timers tick every 10 ms and the step comes every 200 ms, in simulated time.
constexpr int kTickMs = 10;
// Counted in whole ticks, so a step falls on every twentieth tick. A length that is no multiple of
// the tick would stretch to the next tick.
constexpr int kStepMs = 200;

} // namespace

TSimulation::TSimulation(TFit& fit, TMessageSink* messages)
    : fit_(fit), messages_(messages), ship_(fit.clock().Now()), lastPeriodic_(-std::numeric_limits<double>::infinity())
{
    clock_.Stop();
    log_.push_back(std::string(kSimulationLogHeader));
}

// The fit holds a pointer to a running simulation, so it is taken back before this object goes.
// Unlike StopSimulation, this ends no cycles and does not recalculate the fit.
TSimulation::~TSimulation()
{
    if (Running())
        SetRunner(fit_, nullptr);
    Tell(TSimulationEvent::Destroyed);
}

// Needs an active ship, otherwise reports an error and returns false. The simulated clock is left
// stopped at zero: it starts with the first click, with StartEveryCapacitorModule or with a typed
// capacitor level. Until then Advance still makes steps, but at time 0.
bool TSimulation::StartSimulation()
{
    if (!fit_.ActiveShip()) {
        if (messages_)
            messages_->Message(kSelectShipFirst, TMessageKind::Error);
        return false;
    }
    for (TSlotCycle& c : cycles_)
        c.end = 0;
    // The capacitor follows the simulated time, so that the time factor speeds it up with the
    // cycles.
    ship_.RealTimeCapacitor = false;
    ship_.SimClockRef = &clock_;
    clock_.Stop();
    ship_.Assign(fit_.ActiveShip());
    moment_ = fit_.Rules().Compute(FitInput(fit_, TRunningModules::Cycling, CyclingSlots()), fit_.clock().Now());
    // The capacitor starts full at the capacity of the ship the rules start from.
    fit_.Rules().StartSimulatedShip(ship_, *moment_);
    ship_.SetCapLevel(ship_.capacitorCapacity, fit_.clock());
    // Charges used are counted per slot for the whole run, so a booster stopped by hand and
    // started again goes on with the load it had.
    shots_.fill(0);
    refusedNow_.fill(false);
    waitingBooster_.fill(false);
    ship_.shieldNow = ship_.shieldCapacity;
    SetRunner(fit_, this);
    // Forces the first step to compute the ship, even if its key happens to equal the one left
    // from an earlier run.
    shipComputed_ = false;
    pendingMs_ = 0;
    msSinceStep_ = 0;
    // Minus infinity makes the first step write a periodic row at once if the log is on, whatever
    // the clock says.
    lastPeriodic_ = -std::numeric_limits<double>::infinity();
    Tell(TSimulationEvent::Started);
    return true;
}

// Ends the cycles before the fit lets go of the simulation. With the clock back at zero no cycle
// would look finished, so it is the abort flag that makes CycleTick end them, and the stop request
// that keeps repeating ones from starting again.
void TSimulation::StopSimulation()
{
    texts_.caption = "Simulate";
    clock_.Stop();
    for (auto& row : MutableSlots(fit_)) {
        for (TSlot& s : row) {
            Cyc(s).stopRequested = true;
            StopCycle(s, true);
        }
    }
    // The running cycles end at their next tick.
    const std::vector<TSlot*> running = timers_;
    // Walks a copy, because CycleTick erases the slot from timers_.
    for (TSlot* s : running)
        CycleTick(*s);
    if (Running())
        SetRunner(fit_, nullptr);
    // Without a moment, Moment() answers from the fit's own result again, which is then
    // recalculated with no runner set.
    moment_.reset();
    fit_.Recalculate();
    Tell(TSimulationEvent::Stopped);
}

void TSimulation::Advance(double ms)
{
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!Running() || !(ms > 0))
        return;
    // The remainder below one tick is carried to the next call. At factor 0.5 a call of 33 ms adds
    // 16.5: one tick runs and 6.5 ms wait.
    pendingMs_ += ms * clock_.Factor;
    std::vector<TSlot*> running;
    while (pendingMs_ >= kTickMs) {
        pendingMs_ -= kTickMs;
        clock_.Advance(kTickMs);
        if (!timers_.empty()) {
            // A copy again: a tick may erase its slot and a repeat appends it anew, which would
            // upset a loop over timers_ itself.
            running = timers_;
            for (TSlot* s : running)
                CycleTick(*s);
        }
        msSinceStep_ += kTickMs;
        if (msSinceStep_ >= kStepMs) {
            msSinceStep_ = 0;
            SimulationStep();
        }
    }
}

// Seconds with one decimal, cut and not rounded: 2.38 s reads 2.3. The small addend keeps a
// product such as 22.9999999999 from reading 2.2 instead of 2.3. A cycle past its end, or none at
// all, gives zero.
std::string TSimulation::RemainingText(const TSlot& slot) const
{
    const double seconds = std::max(0.0, (Cycle(slot).end - clock_.SimTime) * kSecondsPerDay);
    const int64_t tenths = static_cast<int64_t>(std::trunc(seconds * 10 + 1e-9));
    return IntToText(tenths / 10) + FormatSettings::Current().decimalSeparator + IntToText(tenths % 10);
}

std::vector<TActiveRow> TSimulation::ActiveRows() const
{
    std::vector<TActiveRow> rows = activeRows_;
    for (TActiveRow& r : rows)
        r.remaining = RemainingText(*r.slot);
    return rows;
}

// Acts as a toggle: a slot already cycling is asked to stop, another starts with its count at 1.
// The clock starts running even when the activation is then refused.
void TSimulation::ClickSlot(const TSlot& slot)
{
    clock_.Start();
    Activate(slot, true);
}

void TSimulation::Activate(const TSlot& slot, bool first)
{
    ActivateSlot(MutableSlot(fit_, slot), first);
}

// Starts one cycle, or asks a running one to stop. The checks come first and return before any
// capacitor is taken; after them the cycle's end, its row, its timer and the capacitor change
// follow.
void TSimulation::ActivateSlot(TSlot& slot, bool first)
{
    if (Cycling(slot)) {
        StopCycle(slot, false);
        return;
    }
    if (!CanActivate(slot))
        return;
    const double need = Values(slot).capacitorNeed;
    const auto at = static_cast<size_t>(slot.Index());
    // With automatic shutdown on, a need equal to the level is refused too: 20 left for a need of
    // 20 does not start. The mark in refusedNow_ stays until the slot next starts and reaches the
    // verdict through SwitchedOff.
    if (autoShutdown_ && !IsUnset(need) && need > 0 && ship_.CapNow(fit_.clock()) <= need) {
        ++refused_;
        refusedNow_[at] = true;
        LogRow(&slot, TLogRowType::Refused);
        Tell(TSimulationEvent::Refused, &slot);
        return;
    }
    const TCapacitorUser* booster = Booster(slot);
    // With a capacity of 1000 and a boost of 400, the booster starts once the level is 600 or
    // lower.
    if (booster && slot.AutoRepeat && ship_.CapNow(fit_.clock()) + booster->boost > ship_.capacitorCapacity) {
        // A repeating booster waits until its charge fits, as a pilot injects it (and as the fit's
        // capacitor run does); a single click injects at once, and what the capacitor cannot hold
        // is lost.
        waitingBooster_[at] = true;
        if (std::find(timers_.begin(), timers_.end(), &slot) == timers_.end())
            timers_.push_back(&slot);
        return;
    }
    waitingBooster_[at] = false;
    refusedNow_[at] = false;
    Cyc(slot).stopRequested = false;
    Cyc(slot).count = first ? 1 : Cyc(slot).count + 1;
    Cyc(slot).aborted = false;
    // Cycle times are in milliseconds and the clock in days, hence the division.
    Cyc(slot).end = clock_.SimTime + Values(slot).cycleTime / kMsPerDay;
    std::string needText = IsUnset(need) ? std::string("-") : FormatFloat("0.00", need);
    if (booster) {
        // After its last charge the booster reloads before the next cycle can start.
        int& shots = shots_[static_cast<size_t>(slot.Index())];
        ++shots;
        // With 3 shots per load, the cycles of shots 3, 6 and 9 are longer by the reload.
        if (booster->shotsPerLoad > 0 && shots % booster->shotsPerLoad == 0)
            Cyc(slot).end += booster->reloadMs / kMsPerDay;
        needText = "+" + FormatFloat("0.00", booster->boost);
    }
    RemoveRow(slot);
    activeRows_.push_back({&slot, Format("%s (%d)", slot.Module->typeName, slot.SlotNr), RemainingText(slot),
                           std::move(needText), Cyc(slot).count});
    if (std::find(timers_.begin(), timers_.end(), &slot) == timers_.end())
        timers_.push_back(&slot);
    Cyc(slot).cycling = true;
    Redraw(slot);
    // The cycle takes its capacitor at once.
    if (!IsUnset(need))
        ship_.SetCapLevel(RoundHalfEven(ship_.CapNow(fit_.clock()) - need), fit_.clock());
    // A booster's charge goes in at once too, and a nosferatu's take from a target that has it;
    // what the capacitor cannot hold is lost.
    if (const double gain = booster ? booster->boost : Gain(slot); gain > 0)
        ship_.SetCapLevel(std::min(ship_.capacitorCapacity, ship_.CapNow(fit_.clock()) + gain), fit_.clock());
    // Logged after the capacitor has changed, so the row shows the level left once the need is
    // taken and any gain added.
    LogRow(&slot, TLogRowType::CycleStarted);
    Tell(TSimulationEvent::CycleStarted, &slot);
}

void TSimulation::StartEveryCapacitorModule()
{
    for (auto& row : MutableSlots(fit_)) {
        for (TSlot& s : row) {
            if (s.Module && s.Active && CanActivate(s) &&
                (!IsUnset(Values(s).capacitorNeed) || Booster(s) || Gain(s) > 0)) {
                // Repetition is set before the start, because ActivateSlot makes only a repeating
                // booster wait for room.
                fit_.SetAutoRepeat(s, true);
                clock_.Start();
                // One already cycling goes on (its repetition now set); the others start.
                if (!Cycling(s))
                    ActivateSlot(s, true);
            }
        }
    }
}

// Only marks the slot; CycleTick does the ending. Without abort the cycle runs to its end and is
// not repeated, with abort it ends at the next tick.
void TSimulation::StopCycle(TSlot& slot, bool abort)
{
    Cyc(slot).stopRequested = true;
    Cyc(slot).aborted = abort;
    LogRow(&slot, TLogRowType::CycleStopped);
    Redraw(slot);
    Tell(TSimulationEvent::CycleStopping, &slot);
}

void TSimulation::RemoveRow(const TSlot& slot)
{
    std::erase_if(activeRows_, [&](const TActiveRow& r) { return r.slot == &slot; });
}

void TSimulation::CycleTick(TSlot& slot)
{
    if (waitingBooster_[static_cast<size_t>(slot.Index())]) {
        // A booster waiting for room tries again at each tick, until it is stopped.
        if (Cyc(slot).stopRequested || !slot.AutoRepeat) {
            waitingBooster_[static_cast<size_t>(slot.Index())] = false;
            std::erase(timers_, &slot);
            return;
        }
        ActivateSlot(slot, false);
        return;
    }
    // A cycle whose end equals the clock still runs: one of 1000 ms started at time 0 ends at the
    // tick of 1010 ms. An end of 0 counts as over.
    const bool over = !(Cyc(slot).end > 0 && Cyc(slot).end >= clock_.SimTime);
    if (!over && !Cyc(slot).aborted)
        return; // the remaining time is read from the clock when the list is shown
    // The slot is cleared completely before it may repeat, since ActivateSlot takes a cycling slot
    // as one to stop. A repeat then adds the row and the timer afresh.
    RemoveRow(slot);
    std::erase(timers_, &slot);
    Cyc(slot).end = 0;
    Cyc(slot).cycling = false;
    Tell(TSimulationEvent::CycleEnded, &slot);
    if (slot.AutoRepeat && !Cyc(slot).stopRequested)
        ActivateSlot(slot, false);
    Redraw(slot);
}

const TFitResult& TSimulation::Moment() const
{
    return moment_ ? *moment_ : fit_.Result();
}

// Gives null when the slot's module or charge is no longer the one the moment was computed with,
// so figures of a replaced item are not used for the new one.
const TSlotResult* TSimulation::Computed(const TSlot& slot) const
{
    const TSlotResult& r = Moment().Slot(slot);
    return slot.Module && r.module == slot.Module && r.charge == slot.Charge ? &r : nullptr;
}

TSlotValues TSimulation::Values(const TSlot& slot) const
{
    const TSlotResult* r = Computed(slot);
    return r ? r->values : TSlotValues{};
}

const TCapacitorUser* TSimulation::Booster(const TSlot& slot) const
{
    const TSlotResult* r = Computed(slot);
    return r && r->capacitor.boost > 0 ? &r->capacitor : nullptr;
}

// A negative need in the capacitor record means the module gives: -8 is a gain of 8.
double TSimulation::Gain(const TSlot& slot) const
{
    const TSlotResult* r = Computed(slot);
    return r && r->capacitor.need < 0 ? -r->capacitor.need : 0;
}

// Capacitor per millisecond, negative for a booster. A need of 50 over 10000 ms gives 0.005; 3
// charges of 400 with cycles of 12000 ms and a reload of 10000 ms give -1200 / 46000, about
// -0.026. A booster without a load size counts as one shot and no reload.
double TSimulation::DrainRate(const TSlot& slot) const
{
    if (!slot.Module || !slot.AutoRepeat || !Cycling(slot))
        return 0;
    if (const TCapacitorUser* b = Booster(slot)) {
        // Its charges over their cycles and the reload, given rather than taken.
        const double shots = b->shotsPerLoad > 0 ? b->shotsPerLoad : 1;
        const double span = shots * b->cycleMs + (b->shotsPerLoad > 0 ? b->reloadMs : 0);
        return span > 0 ? -b->boost * shots / span : 0;
    }
    const TSlotValues v = Values(slot);
    if (IsUnset(v.capacitorNeed) || IsUnset(v.cycleTime) || v.cycleTime <= 0)
        return 0;
    return v.capacitorNeed / v.cycleTime;
}

void TSimulation::ApplyCyclingModule(const TSlot& slot)
{
    // A cycling shield booster's amount goes into the shield of the moment.
    const TModule* m = slot.Module;
    if (!m || !slot.Active || !Cycling(slot) || IsUnset(m->duration))
        return;
    TFittedShip& s = ship_;
    if (!IsUnset(m->shieldBonus) && !IsUnset(s.shieldNow)) {
        s.shieldNow += m->shieldBonus;
        if (!IsUnset(s.shieldCapacity))
            s.shieldNow = std::min(s.shieldNow, s.shieldCapacity);
    }
}

// Whatever the computation of a step depends on has to be in this key, or a change to it would
// leave the old ship and verdict standing. Each slot gives its two items and five flag bits:
// active, cycling and enabled make 1 + 4 + 8 = 13. The refusal bit is there because the verdict
// leans on SwitchedOff.
TSimulation::TStepKey TSimulation::StepKey() const
{
    TStepKey key;
    key.type = fit_.ActiveShip();
    key.character = fit_.SelectedCharacter();
    for (const auto& row : MutableSlots(fit_)) {
        for (const TSlot& s : row) {
            const auto i = static_cast<size_t>(s.Index());
            key.items[2 * i] = s.Module;
            key.items[2 * i + 1] = s.Charge;
            key.states[i] = static_cast<uint8_t>((s.Active ? 1 : 0) | (s.AutoRepeat ? 2 : 0) | (Cycling(s) ? 4 : 0) |
                                                 (s.Enabled ? 8 : 0) | (refusedNow_[i] ? 16 : 0));
        }
    }
    return key;
}

void TSimulation::SimulationStep()
{
    if (!Running() || !fit_.ActiveShip())
        return;
    TFittedShip& s = ship_;
    texts_.caption = "Simulate - " + FormatDateTime("hh:nn:ss", clock_.SimTime);
    const double curveTime = s.CurveTime(fit_.clock());
    // The ship of a step depends only on what is fitted, switched on and cycling: a step that
    // finds all of it as the last one did keeps that ship and its verdict.
    const TStepKey key = StepKey();
    if (!shipComputed_ || !(key == lastKey_)) {
        // The ship of the moment: the modules whose cycle runs active, the others switched on online.
        const TRules& rules = fit_.Rules();
        const TFitInput input = FitInput(fit_, TRunningModules::Cycling, CyclingSlots());
        // The moment is replaced before the verdict and the shield are worked out, as both read
        // from it.
        moment_ = rules.Compute(input, fit_.clock().Now());
        s.TakeValues(moment_->ship);
        // The verdict is over the modules set to repeat.
        TRepeatingCapacitor capacitor = rules.RepeatingCapacitor(input, *moment_, SwitchedOff());
        run_ = std::move(capacitor.run);
        counted_ = std::move(capacitor.counted);
        texts_.verdict = std::move(capacitor.verdict);
        explanation_ = std::move(capacitor.explanation);
        texts_.drain = FormatFloat("0.000", capacitor.drain);
        lastDrain_ = capacitor.drain;
        for (const auto& row : MutableSlots(fit_))
            for (const TSlot& slot : row)
                if (slot.Module)
                    ApplyCyclingModule(slot);
        if (!IsUnset(s.maxVelocity))
            s.velocityNow = std::trunc(s.maxVelocity * s.velocityFactor);
        lastKey_ = key;
        shipComputed_ = true;
    }
    s.CapT = static_cast<int32_t>(curveTime);
    texts_.charge = FormatFloat("0.000", s.RechargePerSecond(curveTime));
    const double level = s.CapAt(curveTime);
    texts_.gaugeMax = IsUnset(s.capacitorCapacity) ? 0 : static_cast<int>(std::trunc(s.capacitorCapacity));
    texts_.gaugePos = std::max(0, static_cast<int>(std::trunc(level)));
    // Whole-number arithmetic cuts the percentage: 666 of 1000 shows 66%. A gauge maximum of 0
    // shows 0% and avoids the division.
    texts_.gaugeText = Format("%d%%", texts_.gaugeMax > 0 ? texts_.gaugePos * 100 / texts_.gaugeMax : 0);
    texts_.velocity = FormatFloat("0.#", IsUnset(s.velocityNow) ? 0 : s.velocityNow) + " m/sec";
    // At most one periodic row a second of simulated time.
    if (logSwitch && (clock_.SimTime - lastPeriodic_) * kSecondsPerDay >= 1.0) {
        LogRow(nullptr, TLogRowType::Periodic);
        lastPeriodic_ = clock_.SimTime;
    }
    Tell(TSimulationEvent::Stepped);
}

// Rows without a module, periodic ones among them, carry -1 in the three slot columns. With a sink
// set the row goes there and is not kept in log_.
void TSimulation::LogRow(const TSlot* slot, TLogRowType type)
{
    if (!logSwitch)
        return;
    const TFittedShip& s = ship_;
    const bool none = type == TLogRowType::Periodic || !slot || !slot->Module;
    const double velocity = IsUnset(s.velocityNow) ? 0 : s.velocityNow;
    const double curveTime = s.CurveTime(fit_.clock());
    std::string row = Format("%s\t%d\t%d\t%d\t%d\t%s\t%s\t%s", FormatDateTime("hh:nn:ss", clock_.SimTime),
                             static_cast<int>(type), none ? -1 : slot->SlotType, none ? -1 : slot->SlotNr,
                             none ? -1 : slot->Module->typeID, FormatFloat("#.###", s.CapAt(curveTime)),
                             FormatFloat("#.###", s.RechargePerSecond(curveTime)), FormatFloat("#.###", velocity));
    if (logSink_) {
        logSink_(row);
        return;
    }
    log_.push_back(std::move(row));
    // The extra one is the header. With a limit of 3, the fourth row pushes out the oldest, at
    // index 1, and droppedRows_ counts it.
    if (log_.size() > mostLogRows + 1) {
        log_.erase(log_.begin() + 1); // the header stays
        ++droppedRows_;
    }
}

void TSimulation::ClearLog()
{
    log_.clear();
    log_.push_back(std::string(kSimulationLogHeader));
    droppedRows_ = 0;
}

// The sink gets the header at once, but not the rows already kept. An empty function brings
// logging back to log_.
void TSimulation::StreamLogTo(std::function<void(std::string_view row)> sink)
{
    logSink_ = std::move(sink);
    if (logSink_)
        logSink_(kSimulationLogHeader);
}

std::string TSimulation::LogText() const
{
    std::string out;
    for (const auto& l : log_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

TSlotMask TSimulation::CyclingSlots() const
{
    TSlotMask mask{};
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = cycles_[i].cycling;
    return mask;
}

// Falls back to an explanation made from the ship and the last drain as long as the rules have
// given none.
std::string TSimulation::Explanation() const
{
    return explanation_.empty() ? CapacitorExplanation(ship_, lastDrain_) : explanation_;
}

// The slot must pass the rules' check against the moment, and the fit's own result must hold
// nothing against it in heldOnline. The qualifier is needed because this member hides the free
// function of the same name.
bool TSimulation::CanActivate(const TSlot& slot) const
{
    return kh::CanActivate(slot, Moment()) && fit_.Result().Slot(slot).heldOnline.empty();
}

std::vector<int> TSimulation::SwitchedOff() const
{
    std::vector<int> off;
    for (const auto& row : MutableSlots(fit_))
        for (const TSlot& s : row)
            if (s.Module && s.AutoRepeat && refusedNow_[static_cast<size_t>(s.Index())] && !Cycling(s))
                off.push_back(s.Index());
    return off;
}

// Text that is no number becomes -1 and is refused like a negative one; 0 is accepted.
bool TSimulation::SetCapLevelAnswer(std::string_view answer)
{
    const int64_t v = StrToInt64Def(answer, -1);
    if (v < 0)
        return false;
    // The clock runs from here, so that the capacitor recharges from the new level.
    clock_.Start();
    ship_.SetCapLevel(static_cast<double>(v), fit_.clock());
    return true;
}

// A position outside 1 to 6 gives factor 1. The factor applies to time passed to Advance from now
// on; what is pending was already scaled.
void TSimulation::SetTimeFactorPosition(int position)
{
    clock_.Factor = TsimClock::FactorOfPosition(position);
}

void TSimulation::SetAutoShutdown(bool on)
{
    autoShutdown_ = on;
}

// Stopping is shown only for a cycle that is running out; an aborted one still shows as active
// until the tick that ends it.
TSlotOverlay TSimulation::Overlay(const TSlot& slot) const
{
    TSlotOverlay o;
    if (Cycling(slot) && Cycle(slot).stopRequested && !Cycle(slot).aborted)
        o.stopping = true;
    else if (Cycle(slot).cycling)
        o.active = true;
    o.repeat = slot.AutoRepeat && CanActivate(slot);
    return o;
}

} // namespace kh

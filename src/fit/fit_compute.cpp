// The fit's computation: its rules, its result and the runner that holds it still.

#include "fit/fit.h"

namespace kh {

// Compute replaces the object behind this reference, so do not keep it across a recalculation.
const TFitResult& TFit::Result() const
{
    return *result_;
}

const TFittedShip& TFit::DisplayShip() const
{
    return result_->ship;
}

const TRules& TFit::Rules() const
{
    return RulesFor(*classic_, game_.get(), activeShip_);
}

// The fit as another character would fly it; the fit's own result stays as it was.
std::shared_ptr<const TFitResult> TFit::ComputeFor(const TCharacter* character, TDateTime now) const
{
    TFitInput input = FitInput(*this);
    input.character = character;
    return Rules().Compute(input, now);
}

// Tries a module and charge in one slot of a copy, leaving the fit alone. The same module keeps
// its switches; only a different one resets them.
std::shared_ptr<const TFitResult> TFit::ComputeWith(const TSlot& slot, const TModule* module,
                                                    const TModule* charge) const
{
    TSlots slots = slots_;
    // SlotNr counts from 1, the array from 0.
    TSlot& s = slots[slot.SlotType][static_cast<size_t>(slot.SlotNr - 1)];
    if (s.Module != module) {
        s.Module = module;
        s.Active = module != nullptr; // a module put in is switched on, as an installed one
        s.OnlineOnly = false;
    }
    s.Charge = charge;
    TFitInput input = FitInput(*this);
    // The input only points to the copy, which must live until Compute returns.
    input.slots = &slots;
    return Rules().Compute(input, clock_.Now());
}

void TFit::Compute()
{
    TFitInput input = FitInput(*this);
    input.skillLevels = skillLevels_.get();
    input.numbersOnly = numbersOnly_;
    result_ = Rules().Compute(input, clock_.Now());
}

// The input points into the fit, so the fit must outlive it.
TFitInput FitInput(const TFit& fit, TRunningModules running, const TSlotMask& cycling)
{
    return {fit.ActiveShip(), fit.SelectedCharacter(), &fit.Slots(), &fit.Drones(), &fit.Body(), running, cycling};
}

TDerived ComputeDerived(const TFit& fit, const TDamageProfile& profile)
{
    return ComputeDerived(fit.Result(), profile);
}

std::vector<TFitProblem> FitProblems(const TFit& fit)
{
    return fit.Result().problems;
}

// With a null runner this asks whether none holds the fit.
bool TFitRunner::Runs(const TFit& fit, const TFitRunner* runner)
{
    return fit.runner_ == runner;
}

void TFitRunner::SetRunner(TFit& fit, const TFitRunner* runner)
{
    fit.runner_ = runner;
}

TSlot& TFitRunner::MutableSlot(TFit& fit, const TSlot& slot)
{
    return fit.Mutable(slot);
}

TFitSlots& TFitRunner::MutableSlots(TFit& fit)
{
    return fit.slots_;
}

void TFitRunner::Redraw(TFit& fit, TSlot& slot)
{
    fit.SlotRedrawn(slot);
}

} // namespace kh

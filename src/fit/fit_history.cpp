/*
 * Keeps each change as a pair of states, with done_ marking how many are in force.
 */
#include "fit/fit_history.h"

namespace kh {

bool TFitHistory::Do(const std::function<bool()>& action)
{
    // A running simulation's controls (a slot's auto-repeat) are no steps of the fit's history.
    if (fit_.Simulating())
        return action();
    const TFitState before = fit_.State();
    const bool result = action();
    const TFitState after = fit_.State();
    if (after == before)
        return result;
    // A new change drops the undone steps, which followed from another state.
    steps_.resize(done_);
    steps_.push_back({before, after});
    done_ = steps_.size();
    Changed();
    return result;
}

void TFitHistory::Undo()
{
    if (!CanUndo() || fit_.Simulating())
        return;
    // Lowered first: with 3 steps done, the one to undo is at index 2.
    --done_;
    fit_.Restore(steps_[done_].before);
    Changed();
}

void TFitHistory::Redo()
{
    if (!CanRedo() || fit_.Simulating())
        return;
    fit_.Restore(steps_[done_].after);
    ++done_;
    Changed();
}

void TFitHistory::Clear()
{
    steps_.clear();
    done_ = 0;
    Changed();
}

} // namespace kh

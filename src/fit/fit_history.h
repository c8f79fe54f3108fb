#pragma once

#include "fit/fit.h"

#include <functional>
#include <utility>
#include <vector>

namespace kh {

// Undo and redo of the changes made to a fit. Each user action runs through Do (or Run): the fit before
// and after it is one step, whatever number of operations the action made (choosing a ship,
// loading a set-up and clearing the shipyard are one step each). An action that changes nothing
// leaves no step.
class TFitHistory
{
public:
    explicit TFitHistory(TFit& fit) : fit_(fit) {}

    // Runs the action and keeps the change it made; returns the action's result.
    bool Do(const std::function<bool()>& action);
    void Run(const std::function<void()>& action)
    {
        Do([&] {
            action();
            return true;
        });
    }
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    void Undo();
    void Redo();
    void Clear();
    // Trades steps with another history of the same fit: each fit in a tab keeps its own steps,
    // the one shown lending them to the fit's history.
    void SwapSteps(TFitHistory& other)
    {
        steps_.swap(other.steps_);
        std::swap(done_, other.done_);
        Changed();
    }
    // Called when the history changes (the window enables its actions).
    std::function<void()> onChanged;

private:
    struct TStep
    {
        TFitState before;
        TFitState after;
    };
    void Changed()
    {
        if (onChanged)
            onChanged();
    }

    TFit& fit_;
    std::vector<TStep> steps_;
    size_t done_ = 0;
};

} // namespace kh

#pragma once

// What the fit's engine shares between registering modifiers and computing values: the game's
// identifiers and the arithmetic of operations and stacking. Only the engine's own files include this.

#include "dogma/dogma_fit.h"
#include "dogma/game_ids.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kh::dogma_detail {

// The game's identifiers, generated from its table by name.
namespace attr = game::attr;
namespace effect = game::effect;

inline constexpr uint32_t kCharacterType = 1373;

inline uint64_t Key(uint32_t item, uint16_t attribute)
{
    return (static_cast<uint64_t>(item) << 16) | attribute;
}

inline bool IsMultiplying(TDogmaOperation op)
{
    switch (op) {
    case TDogmaOperation::PreMultiply:
    case TDogmaOperation::PreDivide:
    case TDogmaOperation::PostMultiply:
    case TDogmaOperation::PostDivide:
    case TDogmaOperation::PostPercent:
        return true;
    default:
        return false;
    }
}

// A multiplying operation's value as the factor it multiplies by.
inline double AsFactor(TDogmaOperation op, double value)
{
    switch (op) {
    case TDogmaOperation::PreDivide:
    case TDogmaOperation::PostDivide:
        return value == 0 ? 1 : 1 / value;
    case TDogmaOperation::PostPercent:
        return 1 + value / 100;
    default:
        return value;
    }
}

// Sources whose modifiers never stack with a penalty.
inline bool ExemptFromPenalty(const TDogmaItem& source)
{
    if (source.kind == TItemKind::Ship || source.kind == TItemKind::Charge || source.kind == TItemKind::Skill ||
        source.kind == TItemKind::Character || source.kind == TItemKind::Mode)
        return true;
    const uint32_t c = source.type->categoryID;
    return c == kCategoryImplant || c == kCategorySubsystem;
}

// The share of a penalised modifier's effect that counts at a place in its chain.
inline double StackingEfficiency(int position)
{
    const double x = position / 2.67;
    return std::exp(-x * x);
}

// A list that keeps its first N entries in place (most attributes have a handful of modifiers) and
// moves to the heap beyond them.
template <class T, size_t N> class TSmallList
{
public:
    void push_back(const T& v)
    {
        if (size_ < N) {
            fixed_[size_++] = v;
            return;
        }
        if (size_ == N)
            heap_.assign(fixed_.begin(), fixed_.end());
        heap_.push_back(v);
        ++size_;
    }
    T* begin() { return size_ <= N ? fixed_.data() : heap_.data(); }
    T* end() { return begin() + size_; }
    const T* begin() const { return size_ <= N ? fixed_.data() : heap_.data(); }
    const T* end() const { return begin() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear()
    {
        size_ = 0;
        heap_.clear();
    }
    const T& operator[](size_t i) const { return begin()[i]; }

private:
    std::array<T, N> fixed_{};
    std::vector<T> heap_;
    size_t size_ = 0;
};

inline constexpr TDogmaOperation kOrder[] = {
    TDogmaOperation::PreAssign,  TDogmaOperation::PreMultiply, TDogmaOperation::PreDivide,
    TDogmaOperation::Add,        TDogmaOperation::Subtract,    TDogmaOperation::PostMultiply,
    TDogmaOperation::PostDivide, TDogmaOperation::PostPercent, TDogmaOperation::PostAssign,
};

} // namespace kh::dogma_detail

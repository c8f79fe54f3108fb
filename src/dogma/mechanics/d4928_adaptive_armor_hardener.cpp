#include "dogma/dogma_fit.h"
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kh {

namespace {

using namespace game::attr;

// em, thermal, kinetic, explosive: the hardener's own resonances and the ship's armor ones.
constexpr uint16_t kOwn[] = {kArmorEmDamageResonance, kArmorThermalDamageResonance, kArmorKineticDamageResonance,
                             kArmorExplosiveDamageResonance};

// A running reactive armor hardener hardens the ship's armor by its resonances, in the stacking
// chain of the other armor hardeners; the table's effect carries no modifier for it.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kArmorEmDamageResonance,
     .operation = TDogmaOperation::PreMultiply,
     .sourceAttribute = kArmorEmDamageResonance,
     .stackingPenalised = true},
    {.attribute = kArmorThermalDamageResonance,
     .operation = TDogmaOperation::PreMultiply,
     .sourceAttribute = kArmorThermalDamageResonance,
     .stackingPenalised = true},
    {.attribute = kArmorKineticDamageResonance,
     .operation = TDogmaOperation::PreMultiply,
     .sourceAttribute = kArmorKineticDamageResonance,
     .stackingPenalised = true},
    {.attribute = kArmorExplosiveDamageResonance,
     .operation = TDogmaOperation::PreMultiply,
     .sourceAttribute = kArmorExplosiveDamageResonance,
     .stackingPenalised = true},
};

// Cycles run before a hardener that has not settled into a repeating pattern is taken as it
// stands (it settles within a dozen against any profile).
constexpr int kMostCycles = 100;

using TResonances = std::array<double, 4>;

// Each cycle the hardener takes its shift amount of resistance from each of the two damage kinds
// the ship took least of (as far as they have any; the three that took none when only one kind
// hits) and shares what it took among the others; between kinds hit alike, the later one
// (explosive, kinetic, thermal, EM) gives first. Once its resonances repeat a cycle seen before,
// it keeps going round that loop, and its average over the loop, to a tenth of a percent, is what
// it gives.
TResonances Adapt(TResonances own, const TResonances& withoutIt, const std::array<double, 4>& profile, double shift)
{
    std::vector<TResonances> seen;
    for (int cycle = 0; cycle < kMostCycles; ++cycle) {
        std::array<double, 4> taken{};
        for (size_t k = 0; k < 4; ++k)
            taken[k] = profile[k] * withoutIt[k] * own[k];
        std::array<size_t, 4> order = {3, 2, 1, 0};
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return taken[a] < taken[b]; });
        const size_t givers = taken[order[2]] <= 0 ? 3 : 2;
        double given = 0;
        for (size_t i = 0; i < givers; ++i) {
            const size_t k = order[i];
            const double step = std::min(shift, 1 - own[k]);
            own[k] += step;
            given += step;
        }
        for (size_t i = givers; i < 4; ++i)
            own[order[i]] -= given / static_cast<double>(4 - givers);
        for (double& r : own)
            r = std::round(r * 1e9) / 1e9; // steps of whole percents: repeats are exact
        const auto again = std::find(seen.begin(), seen.end(), own);
        if (again != seen.end()) {
            TResonances mean{};
            for (auto it = again; it != seen.end(); ++it)
                for (size_t k = 0; k < 4; ++k)
                    mean[k] += (*it)[k];
            const auto n = static_cast<double>(seen.end() - again);
            for (double& r : mean)
                r = std::round(r / n * 1000) / 1000;
            return mean;
        }
        seen.push_back(own);
    }
    return own;
}

} // namespace

const TMechanic kAdaptiveArmorHardener{.name = "d4928 adaptiveArmorHardener",
                                       .effect = game::effect::kAdaptiveArmorHardener,
                                       .state = TModuleState::Active,
                                       .modifiers = kModifiers};

void AdaptArmorHardeners(const TDogmaData& data, TDogmaFitInput& input, const std::array<double, 4>& profile)
{
    for (size_t i = 0; i < input.modules.size(); ++i) {
        auto& m = input.modules[i];
        const TDogmaType* type = data.Type(m.typeID);
        if (!type || !data.HasEffect(*type, kAdaptiveArmorHardener.effect))
            continue;
        // One that does not run keeps its starting resistances.
        m.ownValues.clear();
        if (m.state < TModuleState::Active)
            continue;
        // The ship's armor with the hardener idle, and the hardener as it starts.
        TDogmaFitInput idle = input;
        idle.modules[i].state = TModuleState::Online;
        const TDogmaFit without(data, idle);
        const TDogmaFit with(data, input);
        TResonances withoutIt{}, start{};
        for (size_t k = 0; k < 4; ++k) {
            withoutIt[k] = without.Value(without.ShipItem(), data.Attribute(kOwn[k]));
            start[k] = with.Value(static_cast<uint32_t>(with.ModuleItem(i)), data.Attribute(kOwn[k]));
        }
        const double shift =
            with.Value(static_cast<uint32_t>(with.ModuleItem(i)), data.Attribute(kResistanceShiftAmount)) / 100;
        const TResonances adapted = Adapt(start, withoutIt, profile, shift);
        for (size_t k = 0; k < 4; ++k)
            m.ownValues.emplace_back(kOwn[k], adapted[k]);
    }
}

} // namespace kh

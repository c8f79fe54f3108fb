/*
 * Finds which charges are worth loading into each set of alike weapons, and which of them lands
 * the most damage for a given shot. WeaponGroups does the heavy part: it computes a whole fit for
 * every charge that qualifies, keeps the resulting damage dealers and drops charges that another
 * one outdoes. BestCharge then only evaluates those stored dealers, so trying many targets or
 * distances needs no new fits. Both steps measure damage through Landed. The groups refer to
 * modules by their index in the input they were built from.
 */
#include "dogma/dogma_best_charge.h"

#include "dogma/game_ids.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kh {

namespace {

// The distances (km) and the target charges are compared at to find the ones worth comparing.
constexpr double kCheckDistancesKm[] = {0, 1, 5, 10, 20, 40, 80, 160, 320};
// Without resists no damage type is favoured, while the finite signature of 125 m still lets a
// missile's explosion radius count.
const TTargetProfile& CheckTarget()
{
    static const TTargetProfile kTarget{"check", {0, 0, 0, 0}, 125, 0, 0};
    return kTarget;
}

// Only the group's own weapons of a fit's dealers (those of its input modules).
TDamageDealers GroupOnly(TDamageDealers all, const std::vector<size_t>& modules)
{
    // Dealers carry the input module's index, the same numbering as `modules`. An unset -1 turns
    // into a huge size_t and matches nothing.
    auto mine = [&](int module) {
        return std::find(modules.begin(), modules.end(), static_cast<size_t>(module)) != modules.end();
    };
    std::erase_if(all.turrets, [&](const auto& t) { return !mine(t.module); });
    std::erase_if(all.missiles, [&](const auto& m) { return !mine(m.module); });
    std::erase_if(all.bombs, [&](const auto& b) { return !mine(b.module); });
    all.drones.clear();
    // With webs and painters gone, a shot's ownEwar changes nothing for a group: the speed and
    // signature passed in are used as they are.
    all.webs.clear();
    all.painters.clear();
    return all;
}

double Landed(const TDamageDealers& d, const TTargetProfile& target, const TShotGeometry& shot)
{
    return AppliedDamage(d, target, shot).Total();
}

} // namespace

bool InChargeRange(const TDogmaData& data, const TDogmaType& charge, TChargeRange range)
{
    if (range == TChargeRange::All)
        return true;
    // The game's meta groups: 1 Tech I, 4 faction; a type without one is Tech I by its tech level.
    constexpr double kTechOneGroup = 1, kFactionGroup = 4;
    const uint16_t metaAttr = data.Attribute(game::attr::kMetaGroupID);
    const uint16_t techAttr = data.Attribute(game::attr::kTechLevel);
    // The meta group decides when the charge has one. Otherwise a tech level of 2 or more yields
    // 2, which passes neither limited range, and a charge with neither attribute counts as Tech I.
    const double meta =
        metaAttr != kNoAttribute && data.HasAttribute(charge, metaAttr)
            ? data.BaseValue(charge, metaAttr)
            : (techAttr != kNoAttribute && data.HasAttribute(charge, techAttr) && data.BaseValue(charge, techAttr) >= 2
                   ? 2
                   : kTechOneGroup);
    return meta == kTechOneGroup || (range == TChargeRange::TechOneAndFaction && meta == kFactionGroup);
}

std::vector<TWeaponGroup> WeaponGroups(const TDogmaData& data, const TDogmaFitInput& input, TChargeRange range)
{
    std::vector<TWeaponGroup> groups;
    // The fit as given is computed once just to learn what kind of weapon each module is.
    const TDogmaFit fitted(data, input);
    const TDogmaStats stats = ComputeStats(fitted);
    // Turrets and launchers that run with a charge, alike ones together.
    std::map<std::pair<uint32_t, uint32_t>, size_t> byKind;
    for (size_t i = 0; i < input.modules.size() && i < stats.modules.size(); ++i) {
        const auto weapon = stats.modules[i].weapon;
        const auto& m = input.modules[i];
        if ((weapon != TModuleNumbers::TWeapon::Turret && weapon != TModuleNumbers::TWeapon::Missile) ||
            m.chargeTypeID == 0)
            continue;
        // The index is taken before the group is appended, and emplace keeps the old one for a
        // known pair. Modules loaded A/x, A/y, A/x therefore give group 0 with modules 0 and 2,
        // and group 1 with module 1.
        const auto [it, fresh] = byKind.emplace(std::pair{m.typeID, m.chargeTypeID}, groups.size());
        if (fresh)
            groups.push_back({m.typeID, m.chargeTypeID, {}, {}});
        groups[it->second].modules.push_back(i);
    }
    for (TWeaponGroup& g : groups) {
        const TDogmaType* module = data.Type(g.module);
        std::vector<TChargeCandidate> all;
        for (const TDogmaType& c : data.types) {
            if (c.categoryID != kCategoryCharge || !c.published || !LoadsCharge(data, *module, c) ||
                !InChargeRange(data, c, range))
                continue;
            // Each charge is tried on a fresh copy of the input, in all modules of the group at
            // once; the other modules keep their charges.
            TDogmaFitInput with = input;
            for (size_t i : g.modules)
                with.modules[i].chargeTypeID = c.typeID;
            const TDogmaFit fit(data, with);
            all.push_back({c.typeID, c.name, GroupOnly(DamageDealers(fit, ComputeStats(fit)), g.modules)});
        }
        // A charge another beats at every distance checked is none to compare. (Charges of one
        // damage in other types tie: the last bits of their sums do not tell them apart.)
        constexpr size_t kChecks = std::size(kCheckDistancesKm);
        std::vector<std::array<double, kChecks>> at(all.size());
        // Kilometres become metres here. The shot's speed is 0, so tracking and explosion velocity
        // do not enter this comparison.
        for (size_t k = 0; k < all.size(); ++k)
            for (size_t j = 0; j < kChecks; ++j)
                at[k][j] = Landed(all[k].dealers, CheckTarget(), {kCheckDistancesKm[j] * 1000, 0});
        auto beats = [&](size_t a, size_t b) {
            bool better = false;
            for (size_t j = 0; j < kChecks; ++j) {
                // The margin is relative: at 500 damage per second, differences below about
                // 0.0000005 count as a tie. Charges that tie at every distance do not beat each
                // other, so both stay.
                const double margin = 1e-9 * std::max(std::abs(at[a][j]), std::abs(at[b][j]));
                if (at[a][j] < at[b][j] - margin)
                    return false;
                better = better || at[a][j] > at[b][j] + margin;
            }
            return better;
        };
        for (size_t k = 0; k < all.size(); ++k) {
            bool beaten = false;
            for (size_t o = 0; o < all.size() && !beaten; ++o)
                beaten = o != k && beats(o, k);
            if (!beaten)
                g.candidates.push_back(std::move(all[k]));
        }
        std::sort(g.candidates.begin(), g.candidates.end(),
                  [](const TChargeCandidate& a, const TChargeCandidate& b) { return a.name < b.name; });
    }
    return groups;
}

TBestCharge BestCharge(const TWeaponGroup& group, const TTargetProfile& target, const TShotGeometry& shot)
{
    TBestCharge best;
    // The comparison is strict, so on a tie the earlier candidate, first by name, is kept. When
    // none exceeds the starting dps, `candidate` keeps its initial value.
    for (size_t k = 0; k < group.candidates.size(); ++k)
        if (const double dps = Landed(group.candidates[k].dealers, target, shot); dps > best.dps) {
            best.candidate = static_cast<int>(k);
            best.dps = dps;
        }
    return best;
}

} // namespace kh

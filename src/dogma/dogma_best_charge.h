#pragma once

// The best charge at each distance: for each group of alike weapons (one type, one charge loaded),
// the charges worth comparing and, against a target at a distance, the one that lands the most.

#include "dogma/dogma_applied.h"

#include <string>
#include <vector>

namespace kh {

struct TChargeCandidate
{
    uint32_t charge = 0; // the game's type ID
    std::string name;
    TDamageDealers dealers; // the group's weapons with it loaded (the fit's attacker values with them)
};

struct TWeaponGroup
{
    uint32_t module = 0; // the weapons' type
    uint32_t fittedCharge = 0;
    std::vector<size_t> modules; // the input modules of the group
    // Every charge the weapons load that no other beats (at least as good at every distance checked
    // and better at one, against a still target of 125 m signature and no resists), in the order
    // of their names.
    std::vector<TChargeCandidate> candidates;
};

// Which charges are compared: every one the weapons load, only Tech I and faction ones (those a
// player buys without the Tech II skills), or Tech I ones alone.
enum class TChargeRange
{
    All,
    TechOneAndFaction,
    TechOne
};
// Whether a charge is of the range: Tech II and the rarer ones (officer, storyline) are neither
// Tech I nor faction.
bool InChargeRange(const TDogmaData& data, const TDogmaType& charge, TChargeRange range);

// The weapon groups of a settled fit input (its states as the rules settled them) and their
// candidates of a range of charges, each computed with the charge in every weapon of its group.
std::vector<TWeaponGroup> WeaponGroups(const TDogmaData& data, const TDogmaFitInput& input,
                                       TChargeRange range = TChargeRange::All);

// The candidate that lands the most on the target at a distance (the first of the names on a
// tie), and what it lands; none (-1) where none lands anything.
struct TBestCharge
{
    int candidate = -1;
    double dps = 0;
};
TBestCharge BestCharge(const TWeaponGroup& group, const TTargetProfile& target, const TShotGeometry& shot);

} // namespace kh

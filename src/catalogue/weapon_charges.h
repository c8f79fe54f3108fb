#pragma once

// The charges a fitted module loads, with what each would make of it: the ammunition browser's
// list for the selected weapon.

#include "fit/fit.h"

#include <vector>

namespace kh {

struct TChargeChoice
{
    const TModule* charge = nullptr;
    bool loaded = false; // the one the module holds now
    bool usable = true;  // the pilot has the skills for it (no pilot: every charge)
    double volley = 0;   // one cycle of this module with it
    double dps = 0;
    // What the rules know (unset otherwise): optimal (or a missile's flight range) and falloff in
    // metres, tracking in rad/s, a missile's explosion radius (m) and velocity (m/s).
    double range = kUnset, falloff = kUnset, tracking = kUnset, explosionRadius = kUnset, explosionVelocity = kUnset;
};

// Every charge the slot's module loads, by name, each computed in the fit in its place.
std::vector<TChargeChoice> ChargeChoices(const TFit& fit, const TSlot& slot, const TModuleList& modules);

} // namespace kh

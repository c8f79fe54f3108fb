/*
 * Lists the charges a slot's module can load, and recomputes the fit with each one in that slot,
 * so the figures reflect the whole fit; the cost is one computation per matching charge.
 */
#include "catalogue/weapon_charges.h"

#include "common/text.h"

#include <algorithm>

namespace kh {

std::vector<TChargeChoice> ChargeChoices(const TFit& fit, const TSlot& slot, const TModuleList& modules)
{
    std::vector<TChargeChoice> out;
    // An empty slot, or a module that takes no charges, gives an empty list.
    if (!slot.Module || !HasCharges(slot.Module))
        return out;
    const TRules& rules = fit.Rules();
    for (const auto& e : modules) {
        const TModule* charge = e.object;
        if (charge->typeSlot != kSlotNone || !rules.LoadsCharge(*charge, *slot.Module))
            continue;
        TChargeChoice c;
        c.charge = charge;
        c.loaded = slot.Charge == charge;
        c.usable = !fit.SelectedCharacter() || fit.SelectedCharacter()->CanUse(charge).allMet;
        const std::shared_ptr<const TFitResult> with = fit.ComputeWith(slot, slot.Module, charge);
        // Damage is matched by slot index; if the result lists no weapon for this slot, volley and
        // dps stay 0.
        for (const TWeaponDamage& w : with->numbers.weapons)
            if (w.slot == slot.Index()) {
                c.volley = w.volley;
                c.dps = w.dps;
            }
        const TSlotValues& v = with->Slot(slot).values;
        c.range = v.maxRange;
        c.falloff = v.falloff;
        c.tracking = v.trackingSpeed;
        c.explosionRadius = v.explosionRadius;
        c.explosionVelocity = v.explosionVelocity;
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const TChargeChoice& a, const TChargeChoice& b) {
        // Lower-casing both names makes the order ignore ASCII case.
        return AsciiLowerCase(a.charge->typeName) < AsciiLowerCase(b.charge->typeName);
    });
    return out;
}

} // namespace kh

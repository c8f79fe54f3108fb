#pragma once

#include "rules/rules.h"

namespace kh {

// The classic rules: skill effects by tag, the modules' own attributes and the classic stacking,
// for data in the classic format (and ships the game's data does not know).
class TClassicRules final : public TRules
{
public:
    explicit TClassicRules(const TEffects* effects) : effects_(effects) {}

    std::shared_ptr<const TFitResult> Compute(const TFitInput& input, TDateTime now) const override;
    TRepeatingCapacitor RepeatingCapacitor(const TFitInput& input, const TFitResult& moment,
                                           const std::vector<int>& switchedOff) const override;
    TCapacitorTexts CapacitorTexts(const TFitResult& result) const override;
    // The classic simulation starts from the hull's own values (on the classic curve, whatever the
    // ship ran before).
    void StartSimulatedShip(TFittedShip& ship, const TFitResult& moment) const override
    {
        ship.TakeValues(moment.ship);
        ship.Assign(moment.ship.type);
    }
    bool LoadsCharge(const TModule& charge, const TModule& module) const override { return ChargeFits(charge, module); }
    std::vector<TPropertyRow> PropertyRows(const TFitResult& result, const TModule* item,
                                           const TSlot* slot) const override;
    std::vector<TEffectLogSection> EffectPage(const TFitResult& result, int characterListEntries) const override;
    bool OffersOnline(const TModule&) const override { return false; }
    bool OffersOverload(const TModule&) const override { return false; }
    std::string_view OnCaption() const override { return "module switched on"; }

    const TEffects* Effects() const { return effects_; }

private:
    const TEffects* effects_;
};

} // namespace kh

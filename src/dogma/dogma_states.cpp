#include "common/text.h"
#include "dogma/dogma_fit.h"
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

#include <algorithm>
#include <map>
#include <optional>

namespace kh {

namespace {

// Weapons fire their charges and a capacitor booster injects its own: without one they cannot
// run. (Scripts, crystals of mining lasers and the ancillary repairers' charges are optional.)
bool NeedsCharge(const TDogmaData& data, const TDogmaType& type)
{
    using namespace game::effect;
    for (const uint16_t e : {kTargetAttack, kProjectileFired, kUseMissiles, kPowerBooster})
        if (data.HasEffect(type, e))
            return true;
    return false;
}

} // namespace

// Works on base values, so nothing else in the fit changes the answer. With chargeGroup1 = 85 and
// chargeGroup3 = 90, a charge of group 90 is accepted if the sizes do not differ.
bool LoadsCharge(const TDogmaData& data, const TDogmaType& module, const TDogmaType& charge)
{
    bool named = false;
    for (const char* name : {"chargeGroup1", "chargeGroup2", "chargeGroup3", "chargeGroup4", "chargeGroup5"}) {
        const uint16_t a = data.AttributeByName(name);
        if (a != kNoAttribute && data.HasAttribute(module, a) &&
            WholeValue(data.BaseValue(module, a), 0, UINT32_MAX) == charge.groupID)
            named = true;
    }
    if (!named)
        return false;
    const uint16_t size = data.AttributeByName("chargeSize");
    return size == kNoAttribute || !data.HasAttribute(module, size) || !data.HasAttribute(charge, size) ||
           data.BaseValue(module, size) == data.BaseValue(charge, size);
}

void SettleModuleStates(const TDogmaData& data, TDogmaFitInput& input, const std::array<double, 4>& profile)
{
    // A bastion or siege module that runs blocks the micro jump drives.
    const uint16_t blocks = data.Attribute(game::attr::kActivationBlockedStrenght);
    bool jumpsBlocked = false;
    for (const auto& m : input.modules)
        if (const TDogmaType* t = data.Type(m.typeID); t && m.state > TModuleState::Online && m.rack != TRack::Rig &&
                                                       blocks != kNoAttribute && data.BaseValue(*t, blocks) > 0 &&
                                                       CanBeActivated(data, *t))
            jumpsBlocked = true;
    const uint16_t maxGroupActive = data.Attribute(game::attr::kMaxGroupActive);
    // How many of a group may run is the module's own limit as the fit raises it (a command ship
    // runs more bursts): computed only where more are asked to run than the type allows.
    std::map<uint32_t, int> asked;
    bool overLimit = false;
    for (const auto& m : input.modules)
        if (const TDogmaType* t = data.Type(m.typeID);
            t && m.state > TModuleState::Online && m.rack != TRack::Rig && maxGroupActive != kNoAttribute) {
            const double most = data.BaseValue(*t, maxGroupActive);
            overLimit = overLimit || (most > 0 && ++asked[t->groupID] > most);
        }
    std::vector<double> limits(input.modules.size(), 0);
    if (overLimit) {
        const TDogmaFit raised(data, input);
        for (size_t i = 0; i < input.modules.size(); ++i)
            if (const int32_t item = raised.ModuleItem(i); item >= 0)
                limits[i] = raised.Value(static_cast<uint32_t>(item), maxGroupActive);
    } else if (maxGroupActive != kNoAttribute) {
        for (size_t i = 0; i < input.modules.size(); ++i)
            if (const TDogmaType* t = data.Type(input.modules[i].typeID))
                limits[i] = data.BaseValue(*t, maxGroupActive);
    }
    std::map<uint32_t, int> active;
    using THeld = TDogmaFitInput::THeldOnline;
    for (size_t i = 0; i < input.modules.size(); ++i) {
        auto& m = input.modules[i];
        const TDogmaType* t = data.Type(m.typeID);
        m.held = THeld::No;
        if (!t)
            continue;
        const bool asked = m.state > TModuleState::Online;
        auto hold = [&m, asked](THeld why) {
            m.state = std::min(m.state, TModuleState::Online);
            if (asked)
                m.held = why;
        };
        if (m.rack == TRack::Rig) {
            // A rig is always online, whatever was asked.
            hold(THeld::Rig);
            m.state = TModuleState::Online;
        } else if (asked && !CanBeActivated(data, *t))
            hold(THeld::Passive);
        else if (asked && t->groupID == game::group::kCloakingDevice)
            hold(THeld::Cloak);
        else if (asked && m.chargeTypeID == 0 && NeedsCharge(data, *t))
            hold(THeld::NoCharge);
        else if (asked && jumpsBlocked && data.HasEffect(*t, game::effect::kMicroJumpDrive))
            hold(THeld::Blocked);
        // One that cannot be overheated runs as asked, not overheated.
        if (m.state == TModuleState::Overloaded && !CanBeOverloaded(data, *t))
            m.state = TModuleState::Active;
        if (m.state < TModuleState::Active)
            continue;
        // Of a group that allows a number of active modules (propulsion: one), the first ones run.
        const double most = limits[i];
        if (most > 0 && ++active[t->groupID] > most)
            hold(THeld::GroupLimit);
    }
    AdaptArmorHardeners(data, input, profile);
}

std::string_view HeldOnlineWhy(TDogmaFitInput::THeldOnline held)
{
    switch (held) {
    case TDogmaFitInput::THeldOnline::Passive:
        return "it cannot be activated";
    case TDogmaFitInput::THeldOnline::Cloak:
        return "a cloak is counted online";
    case TDogmaFitInput::THeldOnline::NoCharge:
        return "it has no charge loaded";
    case TDogmaFitInput::THeldOnline::GroupLimit:
        return "another module of its group already runs";
    case TDogmaFitInput::THeldOnline::Rig:
        return "a rig is always online";
    case TDogmaFitInput::THeldOnline::Blocked:
        return "the bastion or siege module that runs blocks it";
    default:
        return {};
    }
}

} // namespace kh

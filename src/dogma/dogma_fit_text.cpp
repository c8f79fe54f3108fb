/*
 * Turns the text of a ship fit into the input of a fit computation. ReadDogmaFitText resolves the
 * ship from the header, stopping with an error if that fails, then sorts the following lines into
 * modules, drones and names it could not place. SettleModuleStates next lowers states that cannot
 * hold, and the drones are launched last, within the ship's limits. An unresolved item name goes
 * to out.unknown and does not stop the read. LoadsCharge stands apart: the reader takes a named
 * charge without asking it.
 */
#include "common/text.h"
#include "dogma/dogma_fit.h"

#include <algorithm>
#include <map>
#include <optional>

namespace kh {

namespace {

// The slot numbers go straight to HasEffect, while the attribute numbers must first pass through
// data.Attribute, which can answer kNoAttribute.
constexpr uint16_t kHiPower = 12;
constexpr uint16_t kLoPower = 11;
constexpr uint16_t kMedPower = 13;
constexpr uint16_t kRigSlot = 2663;
constexpr uint32_t kCloakingDeviceGroup = 330;
constexpr uint16_t kMaxGroupActive = 763;
constexpr uint16_t kDroneBandwidth = 1271;
constexpr uint16_t kDroneBandwidthUsed = 1272;
constexpr int kMostDronesInSpace = 5;

// The rack a module type goes into, or none for what is no module.
std::optional<TRack> RackOf(const TDogmaData& data, const TDogmaType& type)
{
    if (data.HasEffect(type, kHiPower))
        return TRack::High;
    if (data.HasEffect(type, kMedPower))
        return TRack::Medium;
    if (data.HasEffect(type, kLoPower))
        return TRack::Low;
    if (data.HasEffect(type, kRigSlot))
        return TRack::Rig;
    return std::nullopt;
}

} // namespace

// The charge's group must match one of the module's charge groups. Sizes are compared only when
// both sides have one, so a module or charge without a size passes on its group alone.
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

void SettleModuleStates(const TDogmaData& data, TDogmaFitInput& input)
{
    // Active modules counted so far, by group.
    std::map<uint32_t, int> active;
    const uint16_t maxGroupActive = data.Attribute(kMaxGroupActive);
    for (auto& m : input.modules) {
        const TDogmaType* t = data.Type(m.typeID);
        if (!t)
            continue;
        // A rig ends up online even if its line said offline. The other branch touches states
        // above Online only, so an offline module stays offline.
        if (m.rack == TRack::Rig)
            m.state = TModuleState::Online;
        else if (m.state > TModuleState::Online && (!CanBeActivated(data, *t) || t->groupID == kCloakingDeviceGroup))
            m.state = TModuleState::Online;
        if (m.state < TModuleState::Active)
            continue;
        // Of a group that allows a number of active modules (propulsion: one), the first ones run.
        const double most = maxGroupActive == kNoAttribute ? 0 : data.BaseValue(*t, maxGroupActive);
        // With a limit of 1, the first module counts to 1 and stays active; the second counts to 2
        // and drops to online. A limit of 0 means no limit and skips the counting.
        if (most > 0 && ++active[t->groupID] > most)
            m.state = TModuleState::Online;
    }
}

TDogmaFitText ReadDogmaFitText(std::string_view text, const TDogmaData& data)
{
    TDogmaFitText out;
    const std::vector<std::string> lines = SplitLines(text);
    size_t at = 0;
    if (!ReadFitHeader(lines, at, &out.shipName, &out.fitName)) {
        out.error = std::string(kNotAFitText);
        return out;
    }
    const TDogmaType* ship = data.TypeByName(out.shipName);
    if (!ship || ship->categoryID != kCategoryShip) {
        out.error = "the fit's ship \"" + out.shipName + "\" is not known";
        return out;
    }
    out.input.shipTypeID = ship->typeID;
    for (++at; at < lines.size(); ++at) {
        std::string line = Trim(lines[at]);
        if (line.empty() || (line.front() == '[' && line.back() == ']'))
            continue;
        std::string_view name;
        // A line with a count is never a module: it is a drone stack, or cargo that is dropped
        // when its name is known.
        if (const int count = CountedItem(line, &name); count > 0) {
            const TDogmaType* t = data.TypeByName(name);
            if (t && t->categoryID == kCategoryDrone)
                out.input.drones.push_back({t->typeID, count, 0});
            else if (!t)
                out.unknown.emplace_back(name);
            continue; // cargo
        }
        TModuleState state = TModuleState::Active;
        // The suffix is cut before the comma is looked for, so that it does not end up in the
        // charge's name.
        if (line.size() > 8 && SameText(std::string_view(line).substr(line.size() - 8), "/offline")) {
            state = TModuleState::Offline;
            line = Trim(line.substr(0, line.size() - 8));
        }
        std::string chargeName;
        if (const size_t c = line.find(','); c != std::string::npos) {
            chargeName = Trim(line.substr(c + 1));
            line = Trim(line.substr(0, c));
        }
        const TDogmaType* t = data.TypeByName(line);
        const auto rack = t ? RackOf(data, *t) : std::nullopt;
        // A known type without a rack, such as a ship, is reported like an unknown name.
        if (!rack) {
            out.unknown.push_back(line);
            continue;
        }
        TDogmaFitInput::TModule m;
        m.typeID = t->typeID;
        m.rack = *rack;
        m.state = state;
        // An unknown charge is reported, but its module is still added without one.
        if (!chargeName.empty()) {
            if (const TDogmaType* c = data.TypeByName(chargeName))
                m.chargeTypeID = c->typeID;
            else
                out.unknown.push_back(chargeName);
        }
        out.input.modules.push_back(m);
    }
    SettleModuleStates(data, out.input);
    // Drones are launched stack by stack, within five in space and the ship's bandwidth.
    const uint16_t bandwidthUsed = data.Attribute(kDroneBandwidthUsed);
    double bandwidth = data.BaseValue(*ship, data.Attribute(kDroneBandwidth));
    int launched = 0;
    for (auto& d : out.input.drones) {
        const double each = bandwidthUsed == kNoAttribute ? 0 : data.BaseValue(*data.Type(d.typeID), bandwidthUsed);
        // Earlier stacks take their share first: without bandwidth costs, stacks of 3 and 4 launch
        // 3 and then 2.
        int n = std::min(d.count, kMostDronesInSpace - launched);
        if (each > 0)
            n = std::min(n, static_cast<int>(WholeValue(bandwidth / each + 1e-9, 0, kMostDronesInSpace)));
        n = std::max(n, 0);
        d.active = n;
        launched += n;
        bandwidth -= n * each;
    }
    out.ok = true;
    return out;
}

} // namespace kh

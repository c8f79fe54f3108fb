/*
 * Builds a table of numbers and a list of unlike holdings for several fits at once. The rows are
 * laid out first, then each fit in turn adds its name, its ship and one value to every row, so
 * position f means the same fit in all the lists. In the same pass its modules, charges, drones
 * and body items are counted into a map keyed by place and item name. Last, the map is read in
 * rack order and only entries whose counts differ are kept.
 */
#include "fit/fit_comparison.h"

#include "rules/derived.h"

#include <algorithm>
#include <functional>
#include <map>

namespace kh {

namespace {

// Indexed by a slot's SlotType, so the order must follow the slot types. The words must also match
// those in kOrder below, or the items counted under them would never reach the differences.
const char* const kRacks[] = {"high", "medium", "low", "rig"};

} // namespace

// The fits are dereferenced unchecked, so none may be null. A fit without a ship is allowed and
// still gets its place in every list.
TFitComparison CompareFits(const std::vector<const TFit*>& fits)
{
    TFitComparison c;
    struct TRow
    {
        const char* key;
        const char* caption;
        const char* unit;
        bool higherIsBetter;
    };
    // Each key here needs an entry in the values map below: the lookup uses at(), which throws for
    // a missing key.
    static const TRow kRows[] = {
        {"dps", "DPS", "", true},
        {"volley", "Volley", "", true},
        {"droneDps", "Drone DPS", "", true},
        {"ehp", "EHP", "", true},
        {"ehpShield", "Shield EHP", "", true},
        {"ehpArmor", "Armor EHP", "", true},
        {"ehpHull", "Hull EHP", "", true},
        {"tank", "Tank", "HP/s", true},
        {"passiveShield", "Shield regen", "HP/s", true},
        {"maxVelocity", "Velocity", "m/s", true},
        {"alignTime", "Align time", "s", false},
        {"signatureRadius", "Signature radius", "m", false},
        {"warpSpeed", "Warp speed", "AU/s", true},
        {"capacitor", "Capacitor", "", true},
        {"capacitorStable", "Capacitor stable at", "%", true},
        {"secondsToEmpty", "Capacitor lasts", "s", true},
        {"capacitorDrain", "Capacitor use", "GJ/s", false},
        {"cpuLeft", "CPU left", "tf", true},
        {"powerLeft", "Power grid left", "MW", true},
        {"maxTargetRange", "Target range", "m", true},
        {"scanResolution", "Scan resolution", "mm", true},
        {"maxLockedTargets", "Max targets", "", true},
        {"sensorStrength", "Sensor strength", "", true},
        {"mass", "Mass", "kg", false},
    };
    // The rows exist before any fit is read, so an empty list of fits still gives every row,
    // without values.
    for (const TRow& r : kRows)
        c.numbers.push_back({r.key, r.caption, r.unit, r.higherIsBetter, {}});
    // Place and item name to the number held, one count per fit.
    std::map<std::pair<std::string, std::string>, std::vector<int>> held;
    for (size_t f = 0; f < fits.size(); ++f) {
        const TFit& fit = *fits[f];
        c.names.push_back(fit.ShownName());
        c.ships.push_back(fit.ActiveShip() ? fit.ActiveShip()->typeName : std::string());
        const TFittedShip& ship = fit.DisplayShip();
        const bool has = fit.ActiveShip() != nullptr;
        const TDerived d = has ? ComputeDerived(fit) : TDerived{};
        // The three kinds of repair added up. An unset one counts as 0, so that it does not spoil
        // the sum of the others.
        auto tank = [&] {
            double t = 0;
            for (double v : {d.shieldBoostPerSecond, d.armorRepairPerSecond, d.hullRepairPerSecond})
                t += IsUnset(v) ? 0 : v;
            return t;
        };
        const double capacity = has ? ship.capacitorCapacity : kUnset;
        // The capacitor fills one of two rows at most: a level of 1500 out of 6000 that holds
        // gives 25 in "capacitorStable" and leaves "secondsToEmpty" unset, while one that runs dry
        // does the reverse.
        const std::map<std::string, double> values = {
            {"dps", d.dps},
            {"volley", d.volley},
            {"droneDps", d.droneDps},
            {"ehp", d.ehpTotal},
            {"ehpShield", d.ehpShield},
            {"ehpArmor", d.ehpArmor},
            {"ehpHull", d.ehpHull},
            {"tank", tank()},
            {"passiveShield", d.passiveShieldPerSecond},
            {"maxVelocity", has ? ship.maxVelocity : kUnset},
            {"alignTime", d.alignTime},
            {"signatureRadius", d.signatureRadius},
            {"warpSpeed", d.warpSpeed},
            {"capacitor", capacity},
            {"capacitorStable", d.capacitorStable && capacity > 0 ? *d.capacitorStable / capacity * 100 : kUnset},
            {"secondsToEmpty", d.capacitorStable ? kUnset : d.secondsToEmpty},
            {"capacitorDrain", d.capacitorDrain},
            {"cpuLeft", has ? ship.cpuOutput - ship.cpuUsed : kUnset},
            {"powerLeft", has ? ship.powerOutput - ship.powerUsed : kUnset},
            {"maxTargetRange", has ? ship.maxTargetRange : kUnset},
            {"scanResolution", has ? ship.scanResolution : kUnset},
            {"maxLockedTargets", has ? ship.maxLockedTargets : kUnset},
            {"sensorStrength", d.sensorStrength},
            {"mass", d.mass},
        };
        for (TComparedNumber& n : c.numbers)
            n.values.push_back(values.at(n.key));
        // What each fit holds, counted by where it goes.
        auto count = [&](const std::string& where, const std::string& item) {
            auto& counts = held[{where, item}];
            // A new entry gets a zero for every fit, those already passed included; later calls
            // change nothing. An item that only the last of three fits holds twice ends as 0, 0,
            // 2.
            counts.resize(fits.size());
            ++counts[f];
        };
        for (const auto& row : fit.Slots())
            for (const TSlot& s : row) {
                // A charge is counted only along with its module, so an empty or closed slot adds
                // nothing.
                if (!s.Enabled || !s.Module)
                    continue;
                count(kRacks[s.SlotType], s.Module->typeName);
                if (s.Charge)
                    count("charge", s.Charge->typeName);
            }
        // Counted drone by drone, so several stacks of one type add up.
        for (const TDroneStack& stack : fit.Drones())
            for (int i = 0; i < stack.count; ++i)
                count("drone", stack.drone->typeName);
        for (const TModule* m : fit.Body().implants)
            count("implant", m->typeName);
        for (const TModule* m : fit.Body().boosters)
            count("booster", m->typeName);
        // Unlike the two lists above, this has a fixed place per subsystem, and an unfilled one is
        // null.
        for (const TModule* m : fit.Body().subsystems)
            if (m)
                count("subsystem", m->typeName);
    }
    // The racks in their order, then the rest; alike holdings left out.
    static const char* const kOrder[] = {"high",   "medium", "low",     "rig",    "subsystem",
                                         "charge", "drone",  "implant", "booster"};
    // The map is walked once per place to get the order of kOrder; within a place its sorting
    // leaves the items by name.
    for (const char* where : kOrder)
        for (auto& [key, counts] : held) {
            if (key.first != where)
                continue;
            counts.resize(fits.size());
            // Looks for two neighbours that differ: 2, 2, 1 has such a pair and is kept, 2, 2, 2
            // has none. A single fit has no neighbours and so no differences.
            if (std::adjacent_find(counts.begin(), counts.end(), std::not_equal_to<>()) != counts.end())
                c.differences.push_back({key.first, key.second, counts});
        }
    return c;
}

} // namespace kh

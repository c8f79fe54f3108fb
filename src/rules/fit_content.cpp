/*
 * Adds up what a fit's drones and subsystems contribute and tells where an item belongs in the
 * fit's body. Unset attributes count as nothing in the sums and as no slot in the lookup.
 */
#include "rules/fit_content.h"

#include "common/unset.h"

#include <algorithm>

namespace kh {

// Every stack must point to a drone type. Five drones of volume 10 and bandwidth 10 with three
// launched give volume 50 but bandwidth 30.
TDroneLoad DroneLoad(const TDroneBay& bay)
{
    TDroneLoad load;
    for (const TDroneStack& d : bay) {
        if (!IsUnset(d.drone->volume))
            load.volume += d.drone->volume * d.count;
        if (!IsUnset(d.drone->droneBandwidthUsed))
            load.bandwidth += d.drone->droneBandwidthUsed * d.launched;
        load.launched += d.launched;
    }
    return load;
}

bool TFitBody::Empty() const
{
    return implants.empty() && boosters.empty() && mode == 0 &&
           std::all_of(subsystems.begin(), subsystems.end(), [](const TModule* s) { return !s; });
}

int BodySlotOf(const TModule& item)
{
    auto slot = [](double v) { return IsUnset(v) ? -1 : static_cast<int>(v); };
    switch (item.typeSlot) {
    case kSlotImplant:
        return slot(item.implantness);
    case kSlotBooster:
        return slot(item.boosterness);
    case kSlotSubsystem: {
        // 125 core, 126 defensive, 127 offensive, 128 propulsion.
        const int s = slot(item.subSystemSlot) - 125;
        // The game's number becomes an index from 0, so 127 gives 2. An unset value arrives as
        // -126 and is rejected by the same range test.
        return s >= 0 && s < kSubsystemSlots ? s : -1;
    }
    default:
        return -1;
    }
}

// Holds only the subsystems' share, without the hull's own slots; empty places are skipped.
TSlotCounts SubsystemSlots(const TFitBody& body)
{
    TSlotCounts counts;
    auto add = [](double v) { return IsUnset(v) ? 0 : static_cast<int>(v); };
    for (const TModule* s : body.subsystems) {
        if (!s)
            continue;
        counts.high += add(s->hiSlotModifier);
        counts.medium += add(s->medSlotModifier);
        counts.low += add(s->lowSlotModifier);
    }
    return counts;
}

// The member pointer picks which attribute to sum, so one loop serves any double field of TModule.
double SubsystemsAdd(const TFitBody& body, double TModule::*member)
{
    double sum = 0;
    for (const TModule* s : body.subsystems)
        if (s && !IsUnset(s->*member))
            sum += s->*member;
    return sum;
}

bool HasCharges(const TModule* module)
{
    return module && module->chargeGroups.any();
}

} // namespace kh

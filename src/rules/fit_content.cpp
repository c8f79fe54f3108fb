#include "rules/fit_content.h"

#include "common/unset.h"

namespace kh {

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

bool HasCharges(const TModule* module)
{
    return module && module->chargeGroups.any();
}

} // namespace kh

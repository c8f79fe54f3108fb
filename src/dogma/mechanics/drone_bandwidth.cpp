#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// Launched drones use the ship's drone bandwidth, each its own: no effect of the data says so.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kDroneBandwidthLoad,
     .operation = TDogmaOperation::Add,
     .kind = TAppliedModifier::TKind::Scaled,
     .sourceAttribute = kDroneBandwidthUsed},
};

} // namespace

const TMechanic kDroneBandwidth{
    .name = "drone bandwidth", .kind = TItemKind::Drone, .state = TModuleState::Active, .modifiers = kModifiers};

} // namespace kh

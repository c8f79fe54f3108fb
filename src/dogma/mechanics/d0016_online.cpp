#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// An online module uses its CPU and power from the ship's outputs: the game's "online" effect
// carries no modifiers for it.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kCpuLoad, .operation = TDogmaOperation::Add, .sourceAttribute = kCpu},
    {.attribute = kPowerLoad, .operation = TDogmaOperation::Add, .sourceAttribute = kPower},
};

} // namespace

const TMechanic kOnlineFittingLoad{.name = "d0016 online",
                                   .effect = game::effect::kOnline,
                                   .state = TModuleState::Online,
                                   .appliesToEveryItem = true,
                                   .modifiers = kModifiers};

} // namespace kh

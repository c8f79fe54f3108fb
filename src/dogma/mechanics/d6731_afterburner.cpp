#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// A running afterburner adds its mass and pushes the ship with its thrust against the mass (the
// speed boost, no stacking penalty: only one propulsion module runs).
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kMass, .operation = TDogmaOperation::Add, .sourceAttribute = kMassAddition},
    {.attribute = kMaxVelocity,
     .operation = TDogmaOperation::PostMultiply,
     .kind = TAppliedModifier::TKind::SpeedBoost},
};

} // namespace

const TMechanic kAfterburner{.name = "d6731 moduleBonusAfterburner",
                             .effect = game::effect::kModuleBonusAfterburner,
                             .state = TModuleState::Active,
                             .modifiers = kModifiers};

} // namespace kh

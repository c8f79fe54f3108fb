#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// A running microwarpdrive adds its mass, pushes the ship with its thrust against the mass (the
// speed boost: max velocity x (1 + speedFactor% x thrust / mass), no stacking penalty, as only one
// propulsion module runs) and blooms the signature (penalised with the other signature changes).
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kMass, .operation = TDogmaOperation::Add, .sourceAttribute = kMassAddition},
    {.attribute = kMaxVelocity,
     .operation = TDogmaOperation::PostMultiply,
     .kind = TAppliedModifier::TKind::SpeedBoost},
    {.attribute = kSignatureRadius,
     .operation = TDogmaOperation::PostPercent,
     .sourceAttribute = kSignatureRadiusBonus,
     .stackingPenalised = true},
};

} // namespace

const TMechanic kMicrowarpdrive{.name = "d6730 moduleBonusMicrowarpdrive",
                                .effect = game::effect::kModuleBonusMicrowarpdrive,
                                .state = TModuleState::Active,
                                .modifiers = kModifiers};

} // namespace kh

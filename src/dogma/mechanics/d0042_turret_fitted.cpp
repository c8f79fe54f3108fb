#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// A fitted turret, online or not, takes one of the ship's turret hardpoints.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kTurretSlotsLeft,
     .operation = TDogmaOperation::Subtract,
     .kind = TAppliedModifier::TKind::Constant,
     .constant = 1},
};

} // namespace

const TMechanic kTurretFitted{
    .name = "d0042 turretFitted", .effect = game::effect::kTurretFitted, .modifiers = kModifiers};

} // namespace kh

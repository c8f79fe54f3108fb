#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// A fitted launcher, online or not, takes one of the ship's launcher hardpoints.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kLauncherSlotsLeft,
     .operation = TDogmaOperation::Subtract,
     .kind = TAppliedModifier::TKind::Constant,
     .constant = 1},
};

} // namespace

const TMechanic kLauncherFitted{
    .name = "d0040 launcherFitted", .effect = game::effect::kLauncherFitted, .modifiers = kModifiers};

} // namespace kh

#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// The offensive subsystem gives a strategic cruiser its turret and launcher hardpoints.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kTurretSlotsLeft, .operation = TDogmaOperation::Add, .sourceAttribute = kTurretHardPointModifier},
    {.attribute = kLauncherSlotsLeft, .operation = TDogmaOperation::Add, .sourceAttribute = kLauncherHardPointModifier},
};

} // namespace

const TMechanic kHardpointModifier{.name = "d3773 hardPointModifierEffect",
                                   .effect = game::effect::kHardPointModifierEffect,
                                   .kind = TItemKind::Subsystem,
                                   .modifiers = kModifiers};

} // namespace kh

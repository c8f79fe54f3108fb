#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

// The specialisation skills' rate of fire on the modules that require them, per skill level: the
// data publishes the effect without its modifier.
constexpr TMechanicEffectModifier kModifiers[] = {
    {.domain = TDogmaDomain::Ship,
     .function = TDogmaFunction::LocationRequiredSkill,
     .modified = game::attr::kSpeed,
     .modifying = game::attr::kRofBonus},
};

} // namespace

const TMechanic kSelfRateOfFire{
    .name = "d1851 selfRof", .effect = game::effect::kSelfRof, .kind = TItemKind::Skill, .effectModifiers = kModifiers};

} // namespace kh

#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

// The drone skills' damage bonus on the drones they require, per skill level: the data publishes the
// effect without its modifier.
constexpr TMechanicEffectModifier kModifiers[] = {
    {.domain = TDogmaDomain::Character,
     .function = TDogmaFunction::OwnerRequiredSkill,
     .modified = game::attr::kDamageMultiplier,
     .modifying = game::attr::kDamageMultiplierBonus},
};

} // namespace

const TMechanic kDroneDamageBonus{.name = "d1730 droneDmgBonus",
                                  .effect = game::effect::kDroneDmgBonus,
                                  .kind = TItemKind::Skill,
                                  .effectModifiers = kModifiers};

} // namespace kh

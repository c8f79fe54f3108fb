#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

// The missile skills' damage bonus on the missiles they require, per skill level: the data publishes
// the effect without its modifier.
constexpr TMechanicEffectModifier kModifiers[] = {
    {.domain = TDogmaDomain::Character,
     .function = TDogmaFunction::OwnerRequiredSkill,
     .modified = game::attr::kExplosiveDamage,
     .modifying = game::attr::kDamageMultiplierBonus},
};

} // namespace

const TMechanic kMissileExplosiveDamageBonus{.name = "d0661 missileExplosiveDmgBonus",
                                             .effect = game::effect::kMissileExplosiveDmgBonus,
                                             .kind = TItemKind::Skill,
                                             .effectModifiers = kModifiers};

} // namespace kh

#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

// The missile skills' damage bonus on the missiles they require, per skill level: the data publishes
// the effect without its modifier.
constexpr TMechanicEffectModifier kModifiers[] = {
    {.domain = TDogmaDomain::Character,
     .function = TDogmaFunction::OwnerRequiredSkill,
     .modified = game::attr::kEmDamage,
     .modifying = game::attr::kDamageMultiplierBonus},
};

} // namespace

const TMechanic kMissileEmDamageBonus{.name = "d0660 missileEMDmgBonus",
                                      .effect = game::effect::kMissileEMDmgBonus,
                                      .kind = TItemKind::Skill,
                                      .effectModifiers = kModifiers};

} // namespace kh

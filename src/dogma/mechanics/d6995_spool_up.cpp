#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

// An entropic disintegrator's damage grows each cycle it keeps firing at one target, by its
// damageMultiplierBonusPerCycle of its own damage, up to damageMultiplierBonusMax more; the data
// has no modifier for it (the growth is the weapon's own, in time). The numbers of the fit take it
// at the default spool-up (full, kDefaultSpool), and give the first cycle's and the cycles to full
// beside it; the capacitor is not changed by it.
const TMechanic kSpoolUp{.name = "d6995 targetDisintegratorAttack",
                         .effect = game::effect::kTargetDisintegratorAttack,
                         .state = TModuleState::Active};

} // namespace kh

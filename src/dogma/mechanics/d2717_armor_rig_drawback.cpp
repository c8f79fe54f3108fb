#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

// The armor rigs' drawback: the data files it under the maximum velocity; the game's fitting
// window and the fitting tool players compare with take it off the agility (checked on the
// reference fits with armor rigs: agility, align time and velocity all agree only so), stacking
// with the agility's other penalised changes.
const TMechanic kArmorRigDrawback{.name = "d2717 drawbackMaxVelocity",
                                  .effect = game::effect::kDrawbackMaxVelocity,
                                  .kind = TItemKind::Rig,
                                  .retargetFrom = game::attr::kMaxVelocity,
                                  .retargetTo = game::attr::kAgility};

} // namespace kh

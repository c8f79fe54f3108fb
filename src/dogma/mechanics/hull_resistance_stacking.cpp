#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// The hull's resistances add up from every module that gives them (a damage control with a
// bastion or siege module) without the stacking penalty the table's attributes would imply.
constexpr uint16_t kHullResonances[] = {kEmDamageResonance, kThermalDamageResonance, kKineticDamageResonance,
                                        kExplosiveDamageResonance};

} // namespace

const TMechanic kHullResistanceStacking{.name = "hull resistance stacking", .unpenalised = kHullResonances};

} // namespace kh

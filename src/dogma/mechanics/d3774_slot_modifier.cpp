#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// A strategic cruiser's hull has no slots of its own: each subsystem adds the high, medium and
// low slots it names.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kHiSlots, .operation = TDogmaOperation::Add, .sourceAttribute = kHiSlotModifier},
    {.attribute = kMedSlots, .operation = TDogmaOperation::Add, .sourceAttribute = kMedSlotModifier},
    {.attribute = kLowSlots, .operation = TDogmaOperation::Add, .sourceAttribute = kLowSlotModifier},
};

} // namespace

const TMechanic kSlotModifier{.name = "d3774 slotModifier",
                              .effect = game::effect::kSlotModifier,
                              .kind = TItemKind::Subsystem,
                              .modifiers = kModifiers};

} // namespace kh

#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

namespace {

using namespace game::attr;

// A fitted rig uses its calibration from the ship's: no effect of the data says so.
constexpr TMechanicModifier kModifiers[] = {
    {.attribute = kUpgradeLoad, .operation = TDogmaOperation::Add, .sourceAttribute = kUpgradeCost},
};

} // namespace

const TMechanic kRigCalibration{.name = "rig calibration", .kind = TItemKind::Rig, .modifiers = kModifiers};

} // namespace kh

// A tactical destroyer's modes, found among the game's types by the ship's name.
#include "dogma/game_ids.h"
#include "rules/game_rules.h"

namespace kh {

std::vector<const TDogmaType*> ShipModes(const TDogmaData& data, std::string_view shipName)
{
    std::vector<const TDogmaType*> modes;
    if (shipName.empty())
        return modes;
    // The types of the modes' group, found once per table (and thread: a batch reads fits on
    // several) rather than by a walk through every type at every fit read.
    struct TModeTypes
    {
        uint64_t generation = 0;
        std::vector<const TDogmaType*> types;
    };
    thread_local TModeTypes group;
    if (group.generation != data.Generation() || group.generation == 0) {
        group.generation = data.Generation();
        group.types.clear();
        for (const TDogmaType& t : data.types)
            if (t.groupID == game::group::kShipModifiers)
                group.types.push_back(&t);
    }
    for (const TDogmaType* t : group.types)
        if (t->name.size() > shipName.size() && t->name.starts_with(shipName) && t->name[shipName.size()] == ' ' &&
            t->name.ends_with(" Mode"))
            modes.push_back(t);
    return modes;
}

std::string ModeCaption(std::string_view modeName, std::string_view shipName)
{
    std::string_view caption = modeName;
    if (!shipName.empty() && caption.size() > shipName.size() && caption.starts_with(shipName) &&
        caption[shipName.size()] == ' ')
        caption.remove_prefix(shipName.size() + 1);
    if (caption.ends_with(" Mode"))
        caption.remove_suffix(5);
    return std::string(caption);
}

bool TakesSubsystems(const TDogmaData& data, uint32_t shipTypeID)
{
    const TDogmaType* ship = data.Type(shipTypeID);
    const uint16_t most = data.Attribute(game::attr::kMaxSubSystems);
    return ship && most != kNoAttribute && data.BaseValue(*ship, most) > 0;
}

const TDogmaType* DefaultMode(const TDogmaData& data, std::string_view shipName)
{
    const auto modes = ShipModes(data, shipName);
    for (const TDogmaType* m : modes)
        if (m->name.ends_with(" Defense Mode"))
            return m;
    return modes.empty() ? nullptr : modes.front();
}

} // namespace kh

// What the game's rules compute a fit from: the fit's content as a dogma input (the pilot's skills
// and, where the fit has none, implants; the slots in their states; the drones and the body).
#include "rules/game_rules.h"

namespace kh {

namespace {

// The high rack is the default, so a slot type other than medium, low and rig lands there too.
TRack RackOfSlot(const TSlot& slot)
{
    switch (slot.SlotType) {
    case kSlotMedium:
        return TRack::Medium;
    case kSlotLow:
        return TRack::Low;
    case kSlotRig:
        return TRack::Rig;
    default:
        return TRack::High;
    }
}

} // namespace

// Reads just the slot's own switches; whether the module cycles or repeats is applied afterwards
// by GameFitInput. Compute compares against this to tell what the slot asked for from what it got.
TModuleState RequestedState(const TSlot& slot)
{
    if (!slot.Active)
        return TModuleState::Offline;
    // OnlineOnly is tested first, so a slot with both flags set is Online, not Overloaded.
    return slot.OnlineOnly ? TModuleState::Online : slot.Overloaded ? TModuleState::Overloaded : TModuleState::Active;
}

// True only when the fit has no implants and the pilot has some. With neither it is false, and
// GameFitInput then walks the fit's empty list, which adds nothing.
bool PilotImplants(const TFitInput& in)
{
    return (!in.body || in.body->implants.empty()) && in.character && !in.character->implantItems.empty();
}

std::vector<std::pair<uint32_t, int>> GameSkillLevels(const TCharacter* character)
{
    std::vector<std::pair<uint32_t, int>> levels;
    if (!character)
        return levels;
    const TSkillSet& skills = character->skills;
    levels.reserve(skills.Count());
    for (size_t i = 0; i < skills.Count(); ++i) {
        const TSkill* s = skills[i];
        // Untrained skills are left out rather than listed at level 0, as are entries with no base
        // or no positive type ID.
        if (s && s->base && s->base->typeID > 0 && s->Level() > 0)
            levels.emplace_back(static_cast<uint32_t>(s->base->typeID), s->Level());
    }
    return levels;
}

TDogmaFitInput GameFitInput(const TFitInput& in)
{
    TDogmaFitInput input;
    input.shipTypeID = in.ship ? static_cast<uint32_t>(in.ship->typeID) : 0;
    // Levels the caller already worked out save walking the skill set again, but they count only
    // when there is a character; without one the skills stay empty.
    if (in.character)
        input.skills = in.skillLevels ? *in.skillLevels : GameSkillLevels(in.character);
    if (in.slots) {
        for (const auto& row : *in.slots) {
            for (const TSlot& slot : row) {
                if (!slot.Module || slot.Module->typeID <= 0)
                    continue;
                TDogmaFitInput::TModule m;
                m.typeID = static_cast<uint32_t>(slot.Module->typeID);
                m.chargeTypeID =
                    slot.Charge && slot.Charge->typeID > 0 ? static_cast<uint32_t>(slot.Charge->typeID) : 0;
                m.state = RequestedState(slot);
                // A module that is switched on but not cycling now, or not set to repeat, goes in
                // as merely online, so it stays fitted without running.
                if (m.state == TModuleState::Active &&
                    ((in.running == TRunningModules::Cycling && !in.cycling[static_cast<size_t>(slot.Index())]) ||
                     (in.running == TRunningModules::Repeating && !slot.AutoRepeat)))
                    m.state = TModuleState::Online;
                m.rack = RackOfSlot(slot);
                // The input skips empty slots, so a module's position in it is not its slot; this
                // index is what leads back.
                m.slot = slot.Index();
                input.modules.push_back(m);
            }
        }
    }
    if (in.drones)
        for (const TDroneStack& d : *in.drones)
            if (d.drone && d.drone->typeID > 0 && d.count > 0)
                input.drones.push_back({static_cast<uint32_t>(d.drone->typeID), d.count, d.launched});
    // Gives 0 for a null item or one without a positive type ID, and the loops below take 0 as
    // "leave it out".
    auto id = [](const TModule* m) { return m && m->typeID > 0 ? static_cast<uint32_t>(m->typeID) : 0u; };
    // The fit's own implants, else the pilot's.
    if (!PilotImplants(in)) {
        if (in.body)
            for (const TModule* m : in.body->implants)
                if (id(m))
                    input.implants.push_back(id(m));
    } else {
        for (const TModule* m : in.character->implantItems)
            if (id(m))
                input.implants.push_back(id(m));
    }
    if (in.body) {
        for (const TModule* m : in.body->boosters)
            if (id(m))
                input.boosters.push_back(id(m));
        for (const TModule* m : in.body->subsystems)
            if (id(m))
                input.subsystems.push_back(id(m));
        input.modeTypeID = in.body->mode > 0 ? static_cast<uint32_t>(in.body->mode) : 0;
    }
    return input;
}

} // namespace kh

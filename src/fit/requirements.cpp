#include "fit/requirements.h"

#include "characters/queue.h"
#include "common/numbers.h"

namespace kh {

namespace {

void Request(TCharacter& c, const TRequiredSkills& list, const std::string& reason)
{
    for (const TRequiredSkill& r : list) {
        if (TQueueItem* e = c.AddToQueue(r.Name(), StrToIntDef(r.Level(), 0), -1))
            e->reason = reason;
    }
}

} // namespace

TRequirementView BuildRequirementQueue(TCharacter* character, const TFit& fit)
{
    if (!character || !fit.ActiveShip())
        return {{}, std::string(kNoCharacterSelected)};
    character->queue->Clear();
    Request(*character, fit.ActiveShip()->requiredSkills, fit.ActiveShip()->typeName);
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            if (!s.Enabled || !s.Module)
                continue;
            Request(*character, s.Module->requiredSkills, s.Module->typeName);
            if (s.Charge)
                Request(*character, s.Charge->requiredSkills, s.Charge->typeName);
        }
    }
    // The drones in the bay: a pilot must be able to launch them.
    for (const TDroneStack& d : fit.Drones())
        Request(*character, d.drone->requiredSkills, d.drone->typeName);
    return ShowRequirementQueue(character);
}

TRequirementView ShowRequirementQueue(TCharacter* character)
{
    TRequirementView view;
    if (!character) {
        view.total = std::string(kNoCharacterSelected);
        return view;
    }
    character->RebuildQueue();
    double total = 0;
    for (const auto& q : *character->queue) {
        const TQueueItem& e = *q.object;
        TRequirementRow row;
        row.skill = e.Name();
        row.from = e.From();
        row.to = e.To();
        row.reason = e.reason;
        row.style = e.isPrerequisite ? "helper" : e.hasPrerequisites ? "hashelper" : "normal";
        if (row.from >= row.to) {
            row.duration = "0";
        } else {
            row.seconds = character->EntrySeconds(e);
            if (row.seconds >= 0) {
                total += row.seconds;
                row.duration = FormatDuration(0, row.seconds);
            } else if (row.seconds == -1) {
                row.duration = "unknown";
            } else {
                row.duration = "training finished";
            }
        }
        view.rows.push_back(std::move(row));
    }
    view.total = total < 1 ? std::string(kNoRequiredSkills) : FormatDuration(1, total);
    return view;
}

} // namespace kh

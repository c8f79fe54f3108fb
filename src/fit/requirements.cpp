/*
 * Turns the skills that fits ask for into a character's training queue, and that queue into rows
 * of text. Each fit's hull, modules, charges, drones, implants, boosters and subsystems put their
 * skills into the character's own queue, which is emptied first; ShowRequirementQueue then
 * rebuilds it and reads it back as rows with durations and a total. What the queue held before is
 * lost. SkillPlanText works on the finished view alone.
 */
#include "fit/requirements.h"

#include "characters/queue.h"
#include "common/numbers.h"

#include <algorithm>

namespace kh {

namespace {

void Request(TCharacter& c, const TRequiredSkills& list, const std::string& reason)
{
    for (const TRequiredSkill& r : list) {
        // AddToQueue can return null, and then there is no entry to label. A level that is no
        // number is asked for as 0.
        if (TQueueItem* e = c.AddToQueue(r.Name(), StrToIntDef(r.Level(), 0), -1))
            e->reason = reason;
    }
}

// What a fit asks of its pilot: the hull, the modules switched on with their charges, the drones
// and what the fit puts into the pilot's head and builds its hull of.
void RequestFit(TCharacter& character, const TFit& fit)
{
    TCharacter* c = &character;
    Request(*c, fit.ActiveShip()->requiredSkills, fit.ActiveShip()->typeName);
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            // Active is not looked at, so a module fitted in an open slot asks for its skills even
            // when it is switched off.
            if (!s.Enabled || !s.Module)
                continue;
            Request(*c, s.Module->requiredSkills, s.Module->typeName);
            if (s.Charge)
                Request(*c, s.Charge->requiredSkills, s.Charge->typeName);
        }
    }
    // The drones in the bay: a pilot must be able to launch them.
    for (const TDroneStack& d : fit.Drones())
        Request(*c, d.drone->requiredSkills, d.drone->typeName);
    const TFitBody& body = fit.Body();
    for (const auto* list : {&body.implants, &body.boosters})
        for (const TModule* m : *list)
            Request(*c, m->requiredSkills, m->typeName);
    for (const TModule* m : body.subsystems)
        if (m)
            Request(*c, m->requiredSkills, m->typeName);
}

} // namespace

TRequirementView BuildRequirementQueue(TCharacter* character, const TFit& fit)
{
    return BuildRequirementQueue(character, std::vector<const TFit*>{&fit});
}

TRequirementView BuildRequirementQueue(TCharacter* character, const std::vector<const TFit*>& fits)
{
    // Null fits and fits without a hull are passed over; one usable fit is enough. This is settled
    // before the queue is cleared, so a call with nothing to work on leaves the queue as it was.
    const bool any = std::any_of(fits.begin(), fits.end(), [](const TFit* f) { return f && f->ActiveShip(); });
    if (!character || !any)
        return {{}, std::string(kNoCharacterSelected)};
    character->queue->Clear();
    for (const TFit* f : fits)
        if (f && f->ActiveShip())
            RequestFit(*character, *f);
    return ShowRequirementQueue(character);
}

std::string SkillPlanText(const TRequirementView& view)
{
    std::string out;
    for (const TRequirementRow& r : view.rows)
        for (int level = std::max(r.from, 0) + 1; level <= r.to; ++level)
            out += r.skill + " " + std::to_string(level) + "\n";
    return out;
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
            // Negative results are markers, not times, and must stay out of the total.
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

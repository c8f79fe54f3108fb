/*
 * Plans a pilot's training: fills the queue from settings or requests, puts missing prerequisites
 * in front of what needs them, and estimates how long an entry takes. Planned entries own a copy
 * of the skill, so their levels can change without touching the pilot; the entry SetTraining adds
 * borrows the real one. ReadQueue loads the wanted entries and ends in RebuildQueue, which takes
 * the queue apart and puts it back through AddPrerequisites and Enqueue. Order matters throughout,
 * because an entry's start level and training time depend on what stands before it.
 */
#include "characters/queue.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"

#include <cmath>

namespace kh {

namespace {

std::unique_ptr<TQueueItem> MakeEntry(TCharacter* c, std::unique_ptr<TSkill> skill)
{
    auto e = std::make_unique<TQueueItem>();
    e->character = c;
    // Taken before the move empties `skill`; both members then refer to the same object, and
    // ownSkill frees it with the entry.
    e->skill = skill.get();
    e->ownSkill = std::move(skill);
    return e;
}

} // namespace

// A skill may be queued several times, for instance to 3 and then to 5; the entry with the highest
// target wins, and the earlier one on a tie.
TQueueItem* TQueue::FindQueued(std::string_view name) const
{
    TQueueItem* best = nullptr;
    for (const auto& e : *this) {
        const std::string entryName = e.object->skill ? e.object->skill->BaseName() : "Unassigned Base!";
        if (!SameText(entryName, name))
            continue;
        if (!best || e.object->To() > best->To())
            best = e.object;
    }
    return best;
}

// `changed` is set before the lookup, so it is set for an unknown name too. Without forceNew an
// entry already keyed by the type's name is reused and its points overwritten.
TQueueItem* TQueue::NewQueued(std::string_view name, int32_t skillPoints, bool forceNew)
{
    changed = true;
    const TBaseSkill* base = baseSkills_ ? baseSkills_->FindSkill(name) : nullptr;
    if (!base)
        return nullptr;
    TQueueItem* entry = forceNew ? nullptr : Find(base->name);
    if (!entry) {
        auto e = MakeEntry(character_, std::make_unique<TSkill>());
        e->skill->character = character_;
        entry = e.get();
        Add(base->name, e.release());
    }
    entry->skill->base = base;
    entry->skill->skillPoints = skillPoints;
    return entry;
}

void TQueue::ReadQueue(const TIniFile& settings)
{
    try {
        for (const std::string& line : settings.ReadSectionValues("skillqueue." + character_->name)) {
            const size_t eq = line.find('=');
            std::string key = line.substr(0, eq);
            const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            const size_t hash = key.find('#');
            // What stands before "#" is dropped: "2#logic=3-5" queues logic from level 3 to 5. A
            // value without a dash is skipped.
            if (hash != std::string::npos)
                key = key.substr(hash + 1);
            const size_t dash = value.find('-');
            if (dash == std::string::npos)
                continue;
            // forceNew keeps several lines for one skill as separate entries.
            TQueueItem* e = NewQueued(key, 0, true);
            if (!e)
                continue;
            const TSkill* own = character_->skills.FindSkill(key);
            // The pilot's real points are copied in, because the entry's Level is derived from
            // them.
            e->skill->skillPoints = own ? own->skillPoints : 0;
            e->skill->fromLevel = StrToIntDef(value.substr(0, dash), 0);
            e->skill->toLevel = StrToIntDef(value.substr(dash + 1), 0);
        }
        // Runs once the whole section is read; it replaces the start levels from the file and
        // drops entries whose target is already reached.
        character_->RebuildQueue();
    } catch (const std::exception& e) {
        throw ECharacterError(std::string("[parseQueue] ") + e.what());
    }
}

// Takes over the entry in both outcomes: on 0 the queue holds it, and at level 5 it is deleted
// here. The caller must not use the pointer after a nonzero result. The entry must carry a skill.
uint16_t TCharacter::Enqueue(TQueueItem* entry, int targetLevel, int position)
{
    if (!entry)
        return 1;
    queue->changed = true;
    if (entry->skill && entry->skill->Level() >= 5) {
        delete entry;
        return kResultSkillAtLevel5;
    }
    entry->skill->toLevel = targetLevel;
    const std::string name = entry->skill->BaseName();
    // A negative position, or one at or past the end, appends.
    if (position < 0 || static_cast<size_t>(position) >= queue->Count())
        queue->Add(name, entry);
    else
        queue->Insert(static_cast<size_t>(position), name, entry);
    return 0;
}

// Works on a copy of the pilot's skill, so setting a target here leaves the trained skill alone. A
// skill the pilot lacks starts with 0 points.
TQueueItem* TCharacter::AddToQueue(std::string_view skillName, int targetLevel, int position)
{
    const TBaseSkill* base = skills.baseSkills ? skills.baseSkills->FindSkill(skillName) : nullptr;
    if (!base)
        return nullptr;
    auto skill = std::make_unique<TSkill>();
    skill->character = this;
    skill->base = base;
    if (const TSkill* own = skills.FindSkill(base->name)) {
        skill->skillPoints = own->skillPoints;
        skill->fromLevel = own->fromLevel;
        skill->toLevel = own->toLevel;
    }
    auto entry = MakeEntry(this, std::move(skill));
    TQueueItem* raw = entry.release();
    // `raw` is returned only on 0, since Enqueue has already deleted it when the skill is at level
    // 5.
    return Enqueue(raw, targetLevel, position) == 0 ? raw : nullptr;
}

bool TCharacter::QueuedTo(std::string_view skillName, int level, int* reached) const
{
    const TQueueItem* e = queue->FindQueued(skillName);
    if (!e) {
        if (reached)
            *reached = 0;
        return false;
    }
    // The level already trained counts as well, so an entry with a low target cannot report less
    // than the skill has.
    const int r = std::max(e->To(), e->skill ? e->skill->Level() : 0);
    if (reached)
        *reached = r;
    return r >= level;
}

// Goes depth first: a required skill's own requirements are appended before the skill itself, so
// the queue can be trained from front to back. Requirements already trained or queued high enough
// are skipped, which also avoids double entries for shared prerequisites.
bool TCharacter::AddPrerequisites(const TRequiredSkills& requirements)
{
    // Skill types being expanded: a prerequisite cycle in the data is not followed again.
    static thread_local std::vector<const TBaseSkill*> expanding;
    bool added = false;
    for (const TRequiredSkill& line : requirements) {
        const int r = StrToIntDef(line.Level(), -1);
        if (r < 0)
            throw ECharacterError("requirement level is not a number: " + line.line);
        int trained = 0;
        int queued = 0;
        if (HasSkillAt(line.Name(), r, &trained) || QueuedTo(line.Name(), r, &queued))
            continue;
        // A requirement whose skill type is missing cannot be expanded or queued.
        if (!line.skill || std::find(expanding.begin(), expanding.end(), line.skill) != expanding.end())
            continue;
        added = true;
        // Training resumes from the better of the two: trained to 2 and queued to 3, a requirement
        // of 4 becomes an entry from 3 to 4.
        const int c = std::max(trained, queued);
        expanding.push_back(line.skill);
        try {
            AddPrerequisites(line.skill->requiredSkills);
        } catch (...) {
            // `expanding` outlives the call, so the type must come off on an exception too;
            // otherwise later calls on this thread would skip it as a cycle.
            expanding.pop_back();
            throw;
        }
        expanding.pop_back();
        if (TQueueItem* e = AddToQueue(line.skill->name, r, -1)) {
            e->isPrerequisite = true;
            e->skill->fromLevel = c;
        }
    }
    return added;
}

// Keeps the entries that are not prerequisites, in their order, and works out the prerequisites
// afresh. Start levels are recomputed as entries go back, since each depends on those already in
// the queue.
void TCharacter::RebuildQueue()
{
    std::vector<TQueueItem*> kept;
    for (size_t i = 0; i < queue->Count(); ++i) {
        TQueueItem* e = queue->Object(i);
        if (!e->isPrerequisite)
            kept.push_back(e);
    }
    // Release the prerequisite entries; the kept ones are handed back below.
    for (size_t i = queue->Count(); i-- > 0;) {
        if (queue->Object(i)->isPrerequisite)
            queue->Delete(i);
        else
            queue->Extract(i);
    }
    for (TQueueItem* e : kept) {
        std::unique_ptr<TQueueItem> holder(e);
        const TBaseSkill* base = e->skill ? e->skill->base : nullptr;
        e->hasPrerequisites = base ? AddPrerequisites(base->requiredSkills) : false;
        int trained = 0;
        // Asked at level 0 merely for the level it reports; the result is ignored, as with
        // QueuedTo below.
        HasSkillAt(e->Name(), 0, &trained);
        int queued = 0;
        QueuedTo(e->Name(), 0, &queued);
        const int f = std::max({trained, queued, e->skill ? e->skill->Level() : 0});
        if (!e->skill)
            continue;
        e->skill->fromLevel = f;
        // An entry whose target is already covered is not put back, and `holder` destroys it. With
        // level 3 trained and an entry to 4 ahead, one to 5 runs from 4, while a second one to 4
        // disappears.
        if (f < e->skill->toLevel)
            Enqueue(holder.release(), e->skill->toLevel, -1);
    }
}

void TCharacter::PruneQueue()
{
    for (size_t i = queue->Count(); i-- > 0;)
        if (queue->Object(i)->isPrerequisite)
            queue->Delete(i);
    RebuildQueue();
}

// Replays the queue up to the entry, raising attributes and learning as if the earlier entries
// were finished, and then times the entry with those values.
double TCharacter::EntrySeconds(const TQueueItem& entry) const
{
    int learning = LearningLevel();
    TAttributes a = EffectiveAttributes();
    // Values before the learning bonus, in the order the indices of kLearning refer to.
    int32_t u[5] = {UnlearnedAttribute(a.intelligence, learning), UnlearnedAttribute(a.willpower, learning),
                    UnlearnedAttribute(a.perception, learning), UnlearnedAttribute(a.charisma, learning),
                    UnlearnedAttribute(a.memory, learning)};
    static const std::pair<const char*, int> kLearning[] = {
        {"analytical mind", 0}, {"logic", 0},   {"iron will", 1}, {"focus", 1},          {"spatial awareness", 2},
        {"clarity", 2},         {"empathy", 3}, {"presence", 3},  {"instant recall", 4}, {"eidetic memory", 4},
    };
    bool found = false;
    for (const auto& q : *queue) {
        // Recomputed before the entry is compared, so `a` includes the last entry ahead of it.
        // With u[0] = 10, logic from 0 to 3 and learning to 5 queued earlier give 13 x 1.1 = 14.3,
        // so 14.
        const double f = 1 + learning * 0.02;
        a.intelligence = static_cast<int32_t>(std::trunc(u[0] * f));
        a.willpower = static_cast<int32_t>(std::trunc(u[1] * f));
        a.perception = static_cast<int32_t>(std::trunc(u[2] * f));
        a.charisma = static_cast<int32_t>(std::trunc(u[3] * f));
        a.memory = static_cast<int32_t>(std::trunc(u[4] * f));
        const TQueueItem& e = *q.object;
        if (&e == &entry) {
            found = true;
            break;
        }
        const std::string name = AsciiLowerCase(e.Name());
        if (name == "learning") {
            learning = std::max(learning, e.To());
        } else {
            for (const auto& [skill, index] : kLearning)
                if (name == skill)
                    u[index] += e.To() - e.From();
        }
    }
    if (!found || !entry.skill)
        return -1;
    const TSkill& s = *entry.skill;
    if (s.fromLevel >= s.toLevel)
        return 0;
    // Matches the borrowed entry from SetTraining, whose next level ends at a known time; a
    // planned copy has another address and is computed below.
    if (&s == trainingSkill) {
        const double r = static_cast<double>(DateTimeSeconds(trainingEnd) - DateTimeSeconds(clock().Now()));
        if (s.Level() + 1 < s.toLevel) {
            const double more = TrainingSeconds(s, s.SkillPointsFor(s.Level() + 1), s.toLevel, learning, a);
            return more < 0 ? -1 : r + more;
        }
        return r;
    }
    // At rank 1 with 5000 points, an entry from level 2 starts at those 5000, while one from level
    // 3 starts at the threshold of 8000.
    const double start =
        (s.Level() == s.fromLevel || s.fromLevel == -1) ? s.skillPoints : s.SkillPointsFor(s.fromLevel);
    return TrainingSeconds(s, start, s.toLevel, learning, a);
}

// Splits into days, hours, minutes and seconds and leaves out parts that are zero: 90060 seconds
// give "1d 1h 1m" in style 0 and "1 days, 1 hours, 1 mins" in style 1. Style 2 has no separators,
// and style 3 omits seconds.
std::string FormatDuration(int style, double secondsIn)
{
    const int64_t s = static_cast<int64_t>(secondsIn);
    const int64_t parts[4] = {s / 86400, (s / 3600) % 24, (s / 60) % 60, s % 60};
    static const char* kShort[4] = {"%dd", "%dh", "%dm", "%ds"};
    static const char* kLong[4] = {"%d days", "%d hours", "%d mins", "%d secs"};
    const char** names = style == 1 ? kLong : kShort;
    const char* sep = style == 1 ? ", " : style == 2 ? "" : " ";
    const int count = style == 3 ? 3 : 4;
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (parts[i] == 0)
            continue;
        if (!out.empty())
            out += sep;
        out += Format(names[i], parts[i]);
    }
    // Other styles return an empty text here, as style 3 does for 59 seconds.
    if (out.empty() && style == 2)
        return "0";
    return out;
}

} // namespace kh

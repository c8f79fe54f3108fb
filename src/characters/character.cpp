/*
 * Works out a pilot's skill levels, attributes and training times, and keeps track of the skill in
 * training. Levels are not stored but derived from points through SkillPointsForLevel, and
 * attributes and times build on those levels. TrainingSeconds and SkillPointsAt turn one rate into
 * time and back into points; RateParts supplies it from attributes whose truncated learning bonus
 * is taken out and applied again with its fraction. SetTraining must run before SetTrainingEnd,
 * which needs trainingSkill and turns the end time into points. trainingSkill points into skills,
 * and its queue entry shares that object.
 */
#include "characters/character.h"

#include "characters/queue.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"

#include <array>
#include <cmath>

namespace kh {

int32_t TAttributes::Get(TAttributeKind kind) const
{
    switch (kind) {
    case TAttributeKind::intelligence:
        return intelligence;
    case TAttributeKind::perception:
        return perception;
    case TAttributeKind::willpower:
        return willpower;
    case TAttributeKind::memory:
        return memory;
    case TAttributeKind::charisma:
        return charisma;
    // The -1 makes RateParts fail, so a skill lacking a primary or secondary attribute has no
    // training rate.
    default:
        return -1;
    }
}

// The rounded results are the exact thresholds Level compares with. At rank 1 they are 250, 1414,
// 8000, 45255 and 256000 for levels 1 to 5.
int32_t SkillPointsForLevel(int level, int rank)
{
    if (level <= 0)
        return 0;
    // 2^(2.5 (level - 1)) for the levels a skill has; computed for others.
    static const double kFactors[] = {1.0, std::pow(2.0, 2.5), std::pow(2.0, 5.0), std::pow(2.0, 7.5),
                                      std::pow(2.0, 10.0)};
    const double factor = level <= 5 ? kFactors[level - 1] : std::pow(2.0, 2.5 * (level - 1));
    return static_cast<int32_t>(RoundHalfEven(250.0 * rank * factor));
}

// Climbs the thresholds and stops at the first one the points do not reach, so a threshold met
// exactly counts: at rank 1, 8000 points give level 3 and 7999 give level 2.
int TSkill::Level() const
{
    if (!base)
        return -1;
    // Every fit computed asks each of the pilot's skills: the thresholds of the ranks skills have
    // are computed once.
    constexpr int kTabledRanks = 32;
    static const auto kThresholds = [] {
        std::array<std::array<int32_t, 6>, kTabledRanks + 1> t{};
        for (int rank = 0; rank <= kTabledRanks; ++rank)
            for (int level = 0; level <= 5; ++level)
                t[static_cast<size_t>(rank)][static_cast<size_t>(level)] = SkillPointsForLevel(level, rank);
        return t;
    }();
    const int rank = base->rank;
    for (int level = 1; level <= 5; ++level) {
        // Ranks above 32 lie outside the table and go through the same formula on each call, so
        // both paths agree.
        const int32_t need = rank <= kTabledRanks ? kThresholds[static_cast<size_t>(rank)][static_cast<size_t>(level)]
                                                  : SkillPointsForLevel(level, rank);
        if (need > skillPoints)
            return level - 1;
    }
    return 5;
}

int32_t TSkill::SkillPointsFor(int level) const
{
    // Without a base Level gives -1 again, which SkillPointsForLevel turns into 0 points.
    if (level == -1)
        level = Level();
    return SkillPointsForLevel(level, base ? base->rank : 0);
}

std::string TSkill::BaseName() const
{
    return base ? base->name : "Unassigned Base!";
}

TSkill* TSkillSet::FindSkill(std::string_view name) const
{
    return Find(TrimView(name));
}

// The type is looked up first and the skill is keyed by base->name, not by the caller's spelling.
// An existing skill gets the new points even when they are fewer, and its fromLevel and toLevel
// stay as they were.
TSkill* TSkillSet::AddSkill(std::string_view name, int32_t skillPoints, bool forceNew)
{
    const TBaseSkill* base = baseSkills ? baseSkills->FindSkill(name) : nullptr;
    if (!base)
        return nullptr;
    TSkill* skill = forceNew ? nullptr : FindSkill(base->name);
    if (!skill) {
        skill = new TSkill();
        skill->character = character;
        Add(base->name, skill);
    }
    skill->base = base;
    skill->skillPoints = skillPoints;
    return skill;
}

// The skill set and the queue keep pointers back to this object. baseSkills and clock are held by
// address and reference, so both must outlive the character.
TCharacter::TCharacter(const TBaseSkillSet& baseSkills, const Clock& clock) : clock_(clock)
{
    skills.character = this;
    skills.baseSkills = &baseSkills;
    queue = std::make_unique<TQueue>(this, &baseSkills);
}

// Defined here because the header only declares TQueue, and unique_ptr needs the complete type to
// delete it.
TCharacter::~TCharacter() = default;

int TCharacter::SkillLevel(std::string_view skillName) const
{
    const TSkill* s = skills.FindSkill(skillName);
    return s ? s->Level() : -1;
}

int TCharacter::LearningLevel() const
{
    const TSkill* s = skills.FindSkill("learning");
    return s ? std::max(0, s->Level()) : 0;
}

// Adds base, implant and the two matching learning skills, then applies 2% per level of "learning"
// and cuts the fraction. Base 8, implant 3 and levels 4 and 2 make 17; at learning 5 that is 17 x
// 1.1 = 18.7, so 18.
TAttributes TCharacter::EffectiveAttributes() const
{
    const double f = 1 + LearningLevel() / 50.0;
    auto level = [&](const char* n) {
        const TSkill* s = skills.FindSkill(n);
        return s ? std::max(0, s->Level()) : 0;
    };
    auto eff = [&](int32_t base, int32_t implant, const char* basic, const char* advanced) {
        return static_cast<int32_t>(std::trunc((base + implant + level(basic) + level(advanced)) * f));
    };
    TAttributes a;
    a.intelligence = eff(baseAttributes.intelligence, implants.intelligence, "analytical mind", "logic");
    a.perception = eff(baseAttributes.perception, implants.perception, "spatial awareness", "clarity");
    a.willpower = eff(baseAttributes.willpower, implants.willpower, "iron will", "focus");
    a.memory = eff(baseAttributes.memory, implants.memory, "instant recall", "eidetic memory");
    a.charisma = eff(baseAttributes.charisma, implants.charisma, "empathy", "presence");
    return a;
}

bool TCharacter::HasSkillAt(std::string_view skillName, int level, int* found) const
{
    const TSkill* s = skills.FindSkill(skillName);
    int l = s ? s->Level() : 0;
    if (found)
        *found = l;
    // An absent skill fails even for level 0, although `found` then reports 0.
    return s && l >= level;
}

// Searches for the whole number that EffectiveAttributes would have truncated to `a`. For 18 at
// learning 5, 16 x 1.1 gives 17 and misses, 17 x 1.1 gives 18 and fits, so the result is 17. At
// learning 0 neither trial fits and `a` comes back.
int32_t UnlearnedAttribute(int32_t a, int learning)
{
    const double f = 1 + learning / 50.0;
    if (static_cast<int32_t>(std::trunc((a - 2) * f)) == a)
        return a - 2;
    if (static_cast<int32_t>(std::trunc((a - 1) * f)) == a)
        return a - 1;
    return a;
}

namespace {

// P' and S' of a skill, or false when the rate is undefined.
bool RateParts(const TBaseSkill& skill, const TAttributes& attrs, int learning, double& p, double& s)
{
    const int32_t P = attrs.Get(skill.primaryAttribute);
    const int32_t S = attrs.Get(skill.secondaryAttribute);
    if (P <= 0 || S <= 0)
        return false;
    const double f = 1 + learning / 50.0;
    // The product is deliberately not truncated: 18 at learning 5 counts as 17 x 1.1 = 18.7.
    // `attrs` must therefore have been computed with this same learning level.
    p = UnlearnedAttribute(P, learning) * f;
    s = UnlearnedAttribute(S, learning) * f;
    return true;
}

} // namespace

double TrainingRate(const TBaseSkill& skill, const TAttributes& attrs, int learning)
{
    double p = 0, s = 0;
    if (!RateParts(skill, attrs, learning, p, s))
        return -1;
    return p + s / 2;
}

int64_t DateTimeSeconds(TDateTime dt)
{
    const double whole = std::trunc(dt);
    const DateTimeParts parts = DecodeDateTime(dt);
    return static_cast<int64_t>(whole) * 86400 + parts.hour * 3600 + parts.minute * 60 + parts.second;
}

// The rate per minute is p + s / 2; both sides are doubled here. With p = 20 and s = 16, going
// from 1414 points to level 3 at rank 1 takes 2 x 6586 / 56 x 60 = 14112 whole seconds.
double TCharacter::TrainingSeconds(const TSkill& skill, double fromSP, int toLevel, int learning,
                                   const TAttributes& attrs) const
{
    double p = 0, s = 0;
    if (!skill.base || !RateParts(*skill.base, attrs, learning, p, s))
        return -1;
    return std::trunc(2 * (SkillPointsForLevel(toLevel, skill.base->rank) - fromSP) / (2 * p + s) * 60);
}

// Counts back from the level's threshold by what the remaining time would earn. With p = 20 and s
// = 16, one hour before level 3 at rank 1 leaves 8000 - 56 x 60 / 2 = 6320 points.
int64_t TCharacter::SkillPointsAt(const TSkill& skill, int learning, const TAttributes& attrs, int level,
                                  double seconds) const
{
    double p = 0, s = 0;
    if (!skill.base || !RateParts(*skill.base, attrs, learning, p, s))
        return -1;
    return SkillPointsForLevel(level, skill.base->rank) -
           static_cast<int64_t>(RoundHalfEven((2 * p + s) * (seconds / 60) / 2));
}

double TCharacter::SecondsToLevel(const TSkill& skill, int target) const
{
    const int learning = LearningLevel();
    const TAttributes attrs = EffectiveAttributes();
    // Compared by address: a queued copy of the same skill does not count as the one in training.
    // For the real one the known end time covers the next level, and computed time is added for
    // levels beyond it.
    if (&skill == trainingSkill) {
        const double r = static_cast<double>(DateTimeSeconds(trainingEnd) - DateTimeSeconds(clock_.Now()));
        if (skill.Level() + 1 < target)
            return r + TrainingSeconds(skill, skill.SkillPointsFor(skill.Level() + 1), target, learning, attrs);
        return r;
    }
    // Partial progress counts while the skill is still at fromLevel. When fromLevel is another
    // level, the start is that level's bare threshold.
    const double start = (skill.Level() == skill.fromLevel || skill.fromLevel == -1)
                             ? skill.skillPoints
                             : skill.SkillPointsFor(skill.fromLevel);
    return TrainingSeconds(skill, start, target, learning, attrs);
}

// An empty or unknown name leaves no skill in training, and the queue is then not touched.
void TCharacter::SetTraining(std::string_view skillName)
{
    if (skillName.empty()) {
        trainingSkill = nullptr;
        return;
    }
    trainingSkill = skills.FindSkill(skillName);
    if (trainingSkill) {
        // A reload sets the training again: the entry an earlier load put first goes, so the queue
        // holds one entry for the skill in training, as after a fresh start.
        for (size_t i = queue->Count(); i-- > 0;) {
            const TQueueItem* e = queue->Object(i);
            // An entry without ownSkill borrows the character's skill; planned entries own a copy
            // and stay. Walking backwards keeps the remaining indices right after a Delete.
            if (!e->ownSkill && e->skill && e->skill->base == trainingSkill->base)
                queue->Delete(i);
        }
        trainingSkill->fromLevel = trainingSkill->Level();
        trainingSkill->toLevel = trainingSkill->Level() + 1;
        // The skill in training is the queue's first entry: this very skill, not a copy.
        auto entry = std::make_unique<TQueueItem>();
        entry->character = this;
        // ownSkill stays empty, since the skill belongs to the character's skill set and must
        // outlast the entry.
        entry->skill = trainingSkill;
        queue->Insert(0, trainingSkill->BaseName(), entry.release());
    }
}

void TCharacter::SetTrainingEnd(std::string_view text, int toLevel)
{
    if (!trainingSkill)
        return;
    const std::string endText(text); // `text` may be a view of trainingEndText itself
    trainingEndText = endText;
    text = endText;
    trainingToLevel = toLevel;
    // Reads digits at fixed positions: day at 0, month at 3, year at 6, then hour, minute and
    // second at 11, 14 and 17. The separators are not checked, and a text that is too short fails.
    auto part = [&](size_t pos, size_t len, int& out) {
        if (pos + len > text.size())
            return false;
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            v = v * 10 + (text[i] - '0');
        }
        out = v;
        return true;
    };
    DateTimeParts p;
    TDateTime utc = 0;
    if (part(0, 2, p.day) && part(3, 2, p.month) && part(6, 4, p.year) && part(11, 2, p.hour) &&
        part(14, 2, p.minute) && part(17, 2, p.second) && TryEncodeDateTime(p, utc))
        trainingEnd = utc + UtcOffsetSeconds() / kSecondsPerDay;
    else
        trainingEnd = -1;

    const TDateTime now = clock_.Now();
    // An unreadable end was set to -1 and so also lands here: the level counts as finished and the
    // skill gets its full points. SetTraining("") comes last because it clears the pointer the
    // lines before it use.
    if (now > trainingEnd) {
        trainingSkill->skillPoints = trainingSkill->SkillPointsFor(toLevel);
        trainingSkill->fromLevel = -1;
        trainingSkill->toLevel = -1;
        SetTraining("");
    } else {
        const double seconds = static_cast<double>(DateTimeSeconds(trainingEnd) - DateTimeSeconds(now));
        // An end further away than the level takes to train (attributes changed since the file was
        // written) would give fewer points than the level before holds, even negative ones: the skill
        // keeps at least the points of the level it trains from.
        const double points = SkillPointsAt(*trainingSkill, LearningLevel(), EffectiveAttributes(), toLevel, seconds);
        // The lower bound also catches the -1 SkillPointsAt gives when the rate is undefined.
        trainingSkill->skillPoints =
            static_cast<int32_t>(std::max(points, static_cast<double>(trainingSkill->SkillPointsFor(toLevel - 1))));
    }
}

// Derived from the time left, so the value grows with the clock while the stored skillPoints stand
// still.
int64_t TCharacter::CurrentTrainingSP() const
{
    if (!trainingSkill)
        return 0;
    return SkillPointsAt(*trainingSkill, LearningLevel(), EffectiveAttributes(), trainingSkill->toLevel,
                         SecondsToLevel(*trainingSkill, trainingSkill->toLevel));
}

int64_t TCharacter::TotalSkillPoints() const
{
    int64_t sum = 0;
    // The skill in training is picked out by address and counted at its current progress.
    for (const auto& e : skills)
        sum += e.object == trainingSkill ? CurrentTrainingSP() : e.object->skillPoints;
    return sum;
}

namespace {

// An empty list gives allMet true and anyMet false, whereas a null ship or module gives false for
// both.
TRequirementCheck Check(const TCharacter& c, const TRequiredSkills& list)
{
    TRequirementCheck r;
    r.allMet = true;
    for (const auto& line : list) {
        const TSkill* s = c.skills.FindSkill(line.Name());
        // An unreadable level becomes 99, which no skill reaches as Level stops at 5, so the
        // requirement counts as unmet.
        const int required = StrToIntDef(line.Level(), 99);
        const bool met = s && s->Level() >= required;
        if (!met)
            r.allMet = false;
        else
            r.anyMet = true;
    }
    return r;
}

} // namespace

TRequirementCheck TCharacter::CanFly(const TShip* ship) const
{
    return ship ? Check(*this, ship->requiredSkills) : TRequirementCheck{};
}

TRequirementCheck TCharacter::CanUse(const TModule* module) const
{
    return module ? Check(*this, module->requiredSkills) : TRequirementCheck{};
}

std::unique_ptr<TCharacter> MakeAllSkillsCharacter(const TBaseSkillSet& baseSkills, int level, const Clock& clock)
{
    auto c = std::make_unique<TCharacter>(baseSkills, clock);
    level = std::clamp(level, 0, 5);
    c->name = Format("all skills at level %d", level);
    for (const auto& e : baseSkills)
        c->skills.AddSkill(e.object->name, SkillPointsForLevel(level, e.object->rank));
    // Must follow the loop, as the total is summed from the skills just added.
    c->totalSP = static_cast<int32_t>(c->TotalSkillPoints());
    return c;
}

} // namespace kh

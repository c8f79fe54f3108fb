/*
 * Builds the items of a fit and works out which modifier acts on which item. The constructor
 * fetches a shared layer with the skills' part, AddItems gives each item its index, and
 * RegisterModifiers turns effects, command bursts and mechanics into modifiers aimed at those
 * indices. Modifiers of many items first wait in pending_ until ApplyPending hands them out. The
 * result is modifiers_ ordered by target and attribute, with firstModifier_ marking where each
 * item's share begins. Items are named by index throughout, so items_ must not be reordered once
 * registering starts.
 */
#include "dogma/dogma_fit.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

#include "dogma/dogma_fit_detail.h"
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"

namespace kh {

using namespace dogma_detail;

bool CanBeOverloaded(const TDogmaData& data, const TDogmaType& type)
{
    for (uint16_t e : data.EffectsOf(type))
        if (data.effects[e].category == TEffectCategory::Overload)
            return true;
    return false;
}

bool CanBeActivated(const TDogmaData& data, const TDogmaType& type)
{
    for (uint16_t e : data.EffectsOf(type)) {
        const TDogmaEffect& effect = data.effects[e];
        // The online effect is filed as an active one; without this test, a module with no other
        // active effect would count as one that can be activated.
        if (effect.id != effect::kOnline &&
            (effect.category == TEffectCategory::Active || effect.category == TEffectCategory::Target))
            return true;
    }
    return false;
}

// What the skills alone contribute, shared by fits with the same data and skill levels. Its
// modifiers name sources and targets by item index, which holds in another fit only because
// AddItems lays both out alike: character at 0, ship at 1, skills from 2 in the same order. Adding
// an item before the skills on just one of the two paths would misdirect the modifiers kept here.
struct TDogmaFit::TSkillLayer
{
    std::vector<TDogmaItem> skills;
    std::vector<TAppliedModifier> modifiers;
    std::vector<TPending> pending;
};

namespace {

// A skill layer's key: the data's generation, the one level of every skill (or -1) and the levels
// listed. Looked up without copying the pilot's skills: a fit is computed many times a second.
using TSkills = std::vector<std::pair<uint32_t, int>>;
using TLayerKey = std::tuple<uint64_t, int, TSkills>;
using TLayerView = std::tuple<uint64_t, int, const TSkills&>;
// Compares stored keys and borrowed views alike by turning both into a view; is_transparent is
// what lets the map's find take a view without building a key.
struct TLayerLess
{
    using is_transparent = void;
    static TLayerView View(const TLayerKey& k) { return {std::get<0>(k), std::get<1>(k), std::get<2>(k)}; }
    static TLayerView View(const TLayerView& v) { return v; }
    bool operator()(const auto& a, const auto& b) const { return View(a) < View(b); }
};

} // namespace

std::shared_ptr<const TDogmaFit::TSkillLayer> TDogmaFit::SkillLayer(const TDogmaData& data, const TDogmaFitInput& input)
{
    static std::mutex lock;
    static std::map<TLayerKey, std::shared_ptr<const TSkillLayer>, TLayerLess> layers;
    static const TSkills kNoList;
    // With one level for every skill the list plays no part, so the empty one takes its place: two
    // inputs with allSkills at 5 and different lists share a layer.
    const TLayerView view{data.Generation(), input.allSkills, input.allSkills >= 0 ? kNoList : input.skills};
    {
        std::lock_guard guard(lock);
        if (auto it = layers.find(view); it != layers.end())
            return it->second;
    }
    // Built without holding the lock, so other threads can look up their layers meanwhile. Two
    // threads may build the same one; the later emplace then finds the key taken and returns the
    // first.
    TLayerKey key{std::get<0>(view), std::get<1>(view), std::get<2>(view)};
    TDogmaFitInput skillsOnly;
    skillsOnly.allSkills = input.allSkills;
    skillsOnly.skills = std::get<2>(key);
    // This constructor does not ask for a layer, which keeps SkillLayer from calling itself
    // without end.
    const TDogmaFit fit(data, skillsOnly, TLayerOnly{});
    auto layer = std::make_shared<TSkillLayer>();
    for (uint32_t i : fit.skills_)
        layer->skills.push_back(fit.items_[i]);
    // The character of this fit registers its effects too, and a full fit does so again for
    // itself. Keeping anything but the skills' modifiers would count those twice.
    for (const TAppliedModifier& m : fit.modifiers_)
        if (fit.items_[m.source].kind == TItemKind::Skill)
            layer->modifiers.push_back(m);
    for (const TPending& p : fit.pending_)
        if (fit.items_[p.modifier.source].kind == TItemKind::Skill)
            layer->pending.push_back(p);
    SortPending(layer->pending);
    // Fits hold their layer by shared pointer, so emptying the map takes nothing from a fit that
    // still uses one.
    std::lock_guard guard(lock);
    // Pilots come and go; a handful of skill sets is all a session uses at once.
    if (layers.size() >= 32)
        layers.clear();
    return layers.emplace(std::move(key), std::move(layer)).first->second;
}

// Leaves layer_ empty, so AddItems builds the skills from the data. RegisterModifiers then returns
// before anything is handed out, and pending_ stays filled for SkillLayer to copy.
TDogmaFit::TDogmaFit(const TDogmaData& data, const TDogmaFitInput& input, TLayerOnly)
    : data_(data), input_(input), layerOnly_(true)
{
    AddItems();
    RegisterModifiers();
}

TDogmaFit::TDogmaFit(const TDogmaData& data, const TDogmaFitInput& input)
    : data_(data), input_(input), layer_(SkillLayer(data, input))
{
    AddItems();
    RegisterModifiers();
}

void TDogmaFit::AddItems()
{
    // Appends an item, files its index in the lists that waiting modifiers are handed out over,
    // and returns the index. A charge is both in the ship and owned; a drone is only owned.
    // Callers keep the index and not a reference, since a later append may move the items.
    auto add = [&](const TDogmaType* type, TItemKind kind) {
        TDogmaItem item;
        item.type = type;
        item.kind = kind;
        // Only what location and owner modifiers filter by skill needs its required skills.
        if (kind != TItemKind::Skill && kind != TItemKind::Character && kind != TItemKind::Ship)
            for (const auto& [skill, level] : data_.RequiredSkills(*type))
                item.requiredSkills.push_back(skill);
        const auto index = static_cast<uint32_t>(items_.size());
        if (kind == TItemKind::Module || kind == TItemKind::Rig || kind == TItemKind::Charge ||
            kind == TItemKind::Subsystem || kind == TItemKind::Mode)
            inShip_.push_back(index);
        if (kind == TItemKind::Implant || kind == TItemKind::Booster)
            inCharacter_.push_back(index);
        if (kind == TItemKind::Charge || kind == TItemKind::Drone)
            owned_.push_back(index);
        if (kind == TItemKind::Skill)
            skills_.push_back(index);
        items_.push_back(std::move(item));
        return index;
    };
    // An unknown character or ship still gets its item, with this empty type of typeID 0 that
    // RegisterModifiers passes over, so character_ and ship_ are valid indices in every fit.
    static const TDogmaType kNone{};
    const TDogmaType* character = data_.Type(kCharacterType);
    character_ = add(character ? character : &kNone, TItemKind::Character);
    const TDogmaType* ship = data_.Type(input_.shipTypeID);
    ship_ = add(ship ? ship : &kNone, TItemKind::Ship);

    // Skills: every one at the level asked for, or those listed.
    if (layer_) {
        items_.reserve(items_.size() + layer_->skills.size() + input_.modules.size() * 2 + input_.drones.size() +
                       input_.implants.size() + input_.boosters.size() + input_.subsystems.size() + 2);
        skills_.reserve(layer_->skills.size());
        for (const TDogmaItem& skill : layer_->skills) {
            skills_.push_back(static_cast<uint32_t>(items_.size()));
            items_.push_back(skill);
        }
    } else {
        // A skill the pilot has not trained is there at level 0: its bonuses per level give
        // nothing (a hull's bonuses are its skills' levels times the bonus).
        std::vector<std::pair<uint32_t, int>> listed;
        if (input_.allSkills < 0)
            listed = input_.skills;
        std::sort(listed.begin(), listed.end());
        // Gives the listed level cut to 0 to 5, or -1 for a skill not listed. INT_MIN sorts before
        // any real level, so the search lands on the first pair of that skill; one listed twice,
        // at 4 and at 2, counts as 2.
        auto levelOf = [&](uint32_t typeID) {
            const auto it = std::lower_bound(listed.begin(), listed.end(), std::pair<uint32_t, int>{typeID, INT_MIN});
            return it != listed.end() && it->first == typeID ? std::clamp(it->second, 0, 5) : -1;
        };
        for (const TDogmaType& t : data_.types) {
            if (t.categoryID != kCategorySkill)
                continue;
            const int level = input_.allSkills >= 0 ? input_.allSkills : levelOf(t.typeID);
            // A published skill is there at any level, an unpublished one only above 0. The -1 of
            // an unlisted skill becomes 0 here.
            if (t.published || level > 0)
                items_[add(&t, TItemKind::Skill)].skillLevel = std::max(level, 0);
        }
    }

    // Runs parallel to the input: entry i is the item of input module i, or -1 where the data has
    // no such type.
    moduleItems_.assign(input_.modules.size(), -1);
    for (size_t i = 0; i < input_.modules.size(); ++i) {
        const auto& m = input_.modules[i];
        const TDogmaType* t = data_.Type(m.typeID);
        if (!t)
            continue;
        const uint32_t module = add(t, m.rack == TRack::Rig ? TItemKind::Rig : TItemKind::Module);
        // A rig counts as online whatever state the input gives it.
        items_[module].state = m.rack == TRack::Rig ? TModuleState::Online : m.state;
        items_[module].input = static_cast<int32_t>(i);
        moduleItems_[i] = static_cast<int32_t>(module);
        if (const TDogmaType* c = m.chargeTypeID ? data_.Type(m.chargeTypeID) : nullptr) {
            const uint32_t charge = add(c, TItemKind::Charge);
            // Module and charge point at each other: EffectApplies finds the charge's module this
            // way, and the Other domain leads from either to the other.
            items_[charge].other = static_cast<int32_t>(module);
            items_[charge].input = static_cast<int32_t>(i);
            items_[module].other = static_cast<int32_t>(charge);
        }
    }
    droneItems_.assign(input_.drones.size(), -1);
    for (size_t i = 0; i < input_.drones.size(); ++i) {
        const TDogmaType* t = data_.Type(input_.drones[i].typeID);
        if (!t)
            continue;
        const uint32_t drone = add(t, TItemKind::Drone);
        // With none active, the item is still added, but no effect of it applies; droneItems_ thus
        // has an index for each known drone type in the input.
        items_[drone].count = input_.drones[i].active;
        items_[drone].state = input_.drones[i].active > 0 ? TModuleState::Active : TModuleState::Offline;
        items_[drone].input = static_cast<int32_t>(i);
        droneItems_[i] = static_cast<int32_t>(drone);
    }
    // The pilot's implants and boosters, the hull's subsystems and mode.
    auto addBody = [&](uint32_t typeID, TItemKind kind) {
        const TDogmaType* t = typeID ? data_.Type(typeID) : nullptr;
        // One entry for each implant, booster and subsystem in input order, then the mode if one
        // is set. An unknown one leaves -1, so those after it do not shift.
        bodyItems_.push_back(t ? static_cast<int32_t>(add(t, kind)) : -1);
    };
    for (uint32_t id : input_.implants)
        addBody(id, TItemKind::Implant);
    for (uint32_t id : input_.boosters)
        addBody(id, TItemKind::Booster);
    for (uint32_t id : input_.subsystems)
        addBody(id, TItemKind::Subsystem);
    if (input_.modeTypeID)
        addBody(input_.modeTypeID, TItemKind::Mode);
}

int32_t TDogmaFit::ChargeItem(size_t i) const
{
    const int32_t module = ModuleItem(i);
    return module < 0 ? -1 : items_[static_cast<size_t>(module)].other;
}

// Decides by the item's kind which effect categories work in its present state. The comparisons
// need TModuleState to rise from Online through Active to Overloaded. An overloaded module thus
// has its passive, online, active and overload effects, an online one just the first two.
bool TDogmaFit::EffectApplies(const TDogmaItem& item, const TDogmaEffect& effect) const
{
    // The online effect is filed as an active one.
    const TEffectCategory category = effect.id == effect::kOnline ? TEffectCategory::Online : effect.category;
    switch (item.kind) {
    case TItemKind::Character:
    case TItemKind::Ship:
    case TItemKind::Skill:
    case TItemKind::Rig:
    case TItemKind::Implant:
    case TItemKind::Subsystem:
    case TItemKind::Mode:
        return category == TEffectCategory::Passive;
    case TItemKind::Booster:
        // Its side effects happen by chance: they are not counted on.
        return category == TEffectCategory::Passive && !effect.byChance;
    case TItemKind::Charge: {
        // A charge works while its module is at least online.
        const TDogmaItem& module = items_[static_cast<size_t>(item.other)];
        return category == TEffectCategory::Passive && module.state >= TModuleState::Online;
    }
    case TItemKind::Drone:
        return category == TEffectCategory::Passive && item.count > 0;
    case TItemKind::Module:
        switch (category) {
        case TEffectCategory::Passive:
        case TEffectCategory::Online:
            return item.state >= TModuleState::Online;
        case TEffectCategory::Active:
            return item.state >= TModuleState::Active;
        case TEffectCategory::Overload:
            return item.state >= TModuleState::Overloaded;
        default:
            return false; // projected on others, areas, systems
        }
    }
    return false;
}

bool TDogmaFit::Requires(const TDogmaItem& item, int32_t skill) const
{
    return std::find(item.requiredSkills.begin(), item.requiredSkills.end(), static_cast<uint32_t>(skill)) !=
           item.requiredSkills.end();
}

// State is tested for modules alone and the count for drones alone; for other kinds, the kind and
// the effect decide. A mechanic with effect 0 is tied to no effect, so an item of its kind needs
// none to qualify.
bool TDogmaFit::MechanicApplies(const TMechanic& mechanic, const TDogmaItem& item) const
{
    if (item.kind != mechanic.kind || !item.type)
        return false;
    if (item.kind == TItemKind::Module && item.state < mechanic.state)
        return false;
    if (item.kind == TItemKind::Drone && item.count <= 0)
        return false;
    return mechanic.appliesToEveryItem || mechanic.effect == 0 || data_.HasEffect(*item.type, mechanic.effect);
}

// Aims at the ship whatever the source, and adds nothing when the table lacks the attribute. A
// sourceAttribute of 0 becomes kNoAttribute; the kind and the constant are carried along either
// way.
void TDogmaFit::AddMechanicModifier(uint32_t source, const TMechanic& mechanic, const TMechanicModifier& mm)
{
    TAppliedModifier m;
    m.target = ship_;
    m.attribute = data_.Attribute(mm.attribute);
    if (m.attribute == kNoAttribute)
        return;
    m.operation = mm.operation;
    m.source = source;
    m.sourceAttribute = mm.sourceAttribute ? data_.Attribute(mm.sourceAttribute) : kNoAttribute;
    m.kind = mm.kind;
    m.constant = mm.constant;
    m.effect = mechanic.effect ? data_.Effect(mechanic.effect) : kNoEffect;
    m.mechanic = MechanicLabelOf(mechanic.name);
    m.penalized = mm.stackingPenalised && !ExemptFromPenalty(items_[source]);
    AddModifier(m);
}

// The order is the size after the append, so the first modifier gets 1. The last sort in
// RegisterModifiers compares it where target and attribute are the same, as std::sort does not
// keep equal elements in order by itself.
void TDogmaFit::AddModifier(const TAppliedModifier& m)
{
    modifiers_.push_back(m);
    modifiers_.back().order = static_cast<uint32_t>(modifiers_.size());
}

// Turns the table's modifiers of one effect into applied ones. The domain becomes an item index,
// and a negative index, such as a drone's for the ship, drops the modifier. The function then
// decides whether it is aimed at once or waits in pending_ for the items it fits.
void TDogmaFit::RegisterEffect(uint32_t source, uint16_t effectIndex)
{
    const TDogmaEffect& effect = data_.effects[effectIndex];
    const TDogmaItem& from = items_[source];
    for (const TDogmaModifier& mod : data_.ModifiersOf(effect)) {
        if (mod.operation == TDogmaOperation::SkillPoints)
            continue;
        int32_t domain = -1;
        switch (mod.domain) {
        case TDogmaDomain::Self:
            domain = static_cast<int32_t>(source);
            break;
        case TDogmaDomain::Ship:
            // A drone in space has no ship of its own to change.
            domain = from.kind == TItemKind::Drone ? -1 : static_cast<int32_t>(ship_);
            break;
        case TDogmaDomain::Character:
            domain = static_cast<int32_t>(character_);
            break;
        case TDogmaDomain::Other:
            domain = from.other;
            break;
        default:
            break; // others' items: not part of one's own fit
        }
        if (domain < 0)
            continue;
        // A filter of -1 becomes the source's own type ID: carried by a skill of type 500, it
        // selects what requires skill 500. The group function below uses mod.filter as it stands.
        const int32_t skill = mod.filter == -1 ? static_cast<int32_t>(from.type->typeID) : mod.filter;
        TAppliedModifier applied;
        applied.attribute = mod.modified;
        applied.operation = mod.operation;
        applied.source = source;
        applied.sourceAttribute = mod.modifying;
        applied.effect = effectIndex;
        // A penalty needs all of these at once: a multiplying operation, an attribute that is not
        // stackable, and neither source nor attribute exempt.
        applied.penalized = IsMultiplying(mod.operation) && !data_.attributes[applied.attribute].stackable &&
                            !ExemptFromPenalty(from) && !StacksWithoutPenalty(data_.attributes[applied.attribute].id);
        // Modifiers of many items wait in buckets by what they filter on; each item then takes
        // those of its group and of the skills it requires (far fewer look-ups than every
        // skill's modifiers looking through every item).
        const bool inShip = static_cast<uint32_t>(domain) == ship_;
        // For the location functions, a domain other than the ship counts as the character. A
        // hull's Self is the ship's index as well, so its location modifiers reach the items in
        // the ship.
        switch (mod.function) {
        case TDogmaFunction::Item:
            applied.target = static_cast<uint32_t>(domain);
            AddModifier(applied);
            break;
        case TDogmaFunction::Location:
            if (inShip) {
                pending_.push_back({TPendingKey::InShip, 0, applied});
            } else {
                // Skills are not in inCharacter_, so they get the modifier here, while implants
                // and boosters take it from the bucket. The target left in the waiting copy is
                // overwritten when it is handed out.
                for (uint32_t i : skills_) {
                    applied.target = i;
                    AddModifier(applied);
                }
                pending_.push_back({TPendingKey::InCharacter, 0, applied});
            }
            break;
        // On the character: its implants and boosters (an implant set's bonus to the others).
        case TDogmaFunction::LocationGroup:
            pending_.push_back({inShip ? TPendingKey::InShipGroup : TPendingKey::InCharacterGroup,
                                static_cast<uint32_t>(mod.filter), applied});
            break;
        case TDogmaFunction::LocationRequiredSkill:
            pending_.push_back({inShip ? TPendingKey::InShipSkill : TPendingKey::InCharacterSkill,
                                static_cast<uint32_t>(skill), applied});
            break;
        case TDogmaFunction::OwnerRequiredSkill:
            // Once the domain has been found, it no longer matters which it was: the items come
            // from owned_.
            pending_.push_back({TPendingKey::OwnedSkill, static_cast<uint32_t>(skill), applied});
            break;
        }
    }
}

// Registers what the loaded charge makes a burst do to the fit's own ship and the items in it. The
// caller must have checked that there is a charge, as its index is used unchecked. The charge's
// attributes name the buffs, but the source is the module, so the strength comes from the module's
// value attribute of the same slot: the second id goes with the second value.
void TDogmaFit::RegisterBursts(uint32_t source)
{
    const auto charge = static_cast<uint32_t>(items_[source].other);
    static constexpr uint16_t kIds[] = {game::attr::kWarfareBuff1ID, game::attr::kWarfareBuff2ID,
                                        game::attr::kWarfareBuff3ID, game::attr::kWarfareBuff4ID};
    static constexpr uint16_t kValues[] = {game::attr::kWarfareBuff1Value, game::attr::kWarfareBuff2Value,
                                           game::attr::kWarfareBuff3Value, game::attr::kWarfareBuff4Value};
    for (size_t n = 0; n < 4; ++n) {
        const uint16_t id = data_.Attribute(kIds[n]);
        if (id == kNoAttribute || !data_.HasAttribute(*items_[charge].type, id))
            continue;
        const TWarfareBuff* buff = WarfareBuff(static_cast<int32_t>(BaseValue(charge, id)));
        if (!buff)
            continue;
        TAppliedModifier applied;
        applied.operation = TDogmaOperation::PostPercent;
        applied.source = source;
        applied.sourceAttribute = data_.Attribute(kValues[n]);
        applied.penalized = true;
        applied.mechanic = MechanicLabelOf(buff->name);
        for (uint16_t attributeID : buff->attributes) {
            applied.attribute = data_.Attribute(attributeID);
            if (applied.attribute == kNoAttribute || applied.sourceAttribute == kNoAttribute)
                continue;
            // A buff of the ship itself is aimed at once. The others wait, one entry for each
            // attribute and filter: 2 known attributes and 3 filters leave 6 entries.
            if (buff->function == TDogmaFunction::Item) {
                applied.target = ship_;
                AddModifier(applied);
            }
            for (int32_t filter : buff->filters)
                pending_.push_back({buff->function == TDogmaFunction::LocationGroup ? TPendingKey::InShipGroup
                                                                                    : TPendingKey::InShipSkill,
                                    static_cast<uint32_t>(filter), applied});
        }
    }
}

// Must order just as the search in ApplyPending compares, by key and then by filter; otherwise
// lower_bound would miss entries. Entries equal in both may end up in any order among themselves.
void TDogmaFit::SortPending(std::vector<TPending>& pending)
{
    std::sort(pending.begin(), pending.end(), [](const TPending& a, const TPending& b) {
        return a.key != b.key ? a.key < b.key : a.filter < b.filter;
    });
}

void TDogmaFit::ApplyPending()
{
    // The fit's own waiting modifiers, and the skills' (sorted once, with their layer).
    SortPending(pending_);
    // Gives one target a copy of every waiting modifier with this key and filter. A modifier of a
    // group with three items in the fit so becomes three. The layer's list is shared between fits,
    // hence the copy before the target is set.
    auto each = [&](TPendingKey key, uint32_t filter, uint32_t target) {
        const std::vector<TPending>* lists[] = {&pending_, layer_ ? &layer_->pending : nullptr};
        for (const std::vector<TPending>* list : lists) {
            if (!list)
                continue;
            auto it = std::lower_bound(list->begin(), list->end(), std::pair{key, filter},
                                       [](const TPending& p, const std::pair<TPendingKey, uint32_t>& k) {
                                           return p.key != k.first ? p.key < k.first : p.filter < k.second;
                                       });
            for (; it != list->end() && it->key == key && it->filter == filter; ++it) {
                TAppliedModifier m = it->modifier;
                m.target = target;
                AddModifier(m);
            }
        }
    };
    // An item asks once for each skill it requires, so one that requires two takes the modifiers
    // of both. A charge is served here and again in the loop over owned_, under different keys.
    for (uint32_t i : inShip_) {
        each(TPendingKey::InShip, 0, i);
        each(TPendingKey::InShipGroup, items_[i].type->groupID, i);
        for (uint32_t skill : items_[i].requiredSkills)
            each(TPendingKey::InShipSkill, skill, i);
    }
    for (uint32_t i : owned_)
        for (uint32_t skill : items_[i].requiredSkills)
            each(TPendingKey::OwnedSkill, skill, i);
    for (uint32_t i : inCharacter_) {
        each(TPendingKey::InCharacter, 0, i);
        each(TPendingKey::InCharacterGroup, items_[i].type->groupID, i);
        for (uint32_t skill : items_[i].requiredSkills)
            each(TPendingKey::InCharacterSkill, skill, i);
    }
    pending_.clear();
}

// The order of the stages counts: effects and bursts fill pending_, ApplyPending empties it, and
// the mechanics aim at the ship directly. Anything put in pending_ after that would reach no item.
// Sorting comes last because it fixes where each item's modifiers lie.
void TDogmaFit::RegisterModifiers()
{
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const TDogmaItem& item = items_[i];
        // With a layer, the skills' modifiers are copied in further down; registering them here as
        // well would count each bonus twice.
        if (!item.type || item.type->typeID == 0 || (layer_ && item.kind == TItemKind::Skill))
            continue;
        for (uint16_t e : data_.EffectsOf(*item.type)) {
            const TDogmaEffect& effect = data_.effects[e];
            if (effect.id == effect::kSkillEffect || !EffectApplies(item, effect))
                continue;
            RegisterEffect(i, e);
        }
    }
    if (layerOnly_)
        return;
    if (layer_) {
        // Room for the skills' and what the pending modifiers and mechanics add after (some ten
        // for each item that is no skill).
        modifiers_.reserve(modifiers_.size() + layer_->modifiers.size() + 16 * (items_.size() - skills_.size()) + 64);
        modifiers_.insert(modifiers_.end(), layer_->modifiers.begin(), layer_->modifiers.end());
    }
    for (uint32_t i = 0; i < items_.size(); ++i)
        if (items_[i].kind == TItemKind::Module && items_[i].state >= kCommandBursts.state && items_[i].other >= 0)
            RegisterBursts(i);
    ApplyPending();

    // The mechanics the data leaves out of its modifiers, each stated once in its own file: those
    // a fit adds work on its modules, rigs and drones (the many skills are passed over at once).
    static const std::vector<const TMechanic*> perFit = [] {
        // Runs on the first call only, and the language has other threads wait until the list is
        // ready. Mechanics with no modifiers of this kind have nothing to add to a fit.
        std::vector<const TMechanic*> list;
        for (const TMechanic* m : Mechanics())
            if (!m->modifiers.empty())
                list.push_back(m);
        return list;
    }();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const TDogmaItem& item = items_[i];
        if (item.kind != TItemKind::Module && item.kind != TItemKind::Rig && item.kind != TItemKind::Drone &&
            item.kind != TItemKind::Subsystem)
            continue;
        for (const TMechanic* mechanic : perFit)
            if (MechanicApplies(*mechanic, item))
                for (const TMechanicModifier& mm : mechanic->modifiers)
                    AddMechanicModifier(i, *mechanic, mm);
    }
    // By target (counted into place: there are few items and many modifiers), then by attribute
    // within each target, keeping the order they came in.
    std::vector<uint32_t> start(items_.size() + 1, 0);
    // Counts go one place up, so that the running sum turns them into starting positions. With
    // three items and targets 0, 2, 2, 0, the counts 0, 2, 0, 2 become 0, 2, 2, 4: item 0 has
    // places 0 and 1, item 1 none, item 2 places 2 and 3.
    for (const TAppliedModifier& m : modifiers_)
        ++start[m.target + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<TAppliedModifier> sorted(modifiers_.size());
    // A copy that moves on as places fill up; start itself must stay unchanged, as it becomes
    // firstModifier_.
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (const TAppliedModifier& m : modifiers_)
        sorted[next[m.target]++] = m;
    // (The skills' own modifiers come in order already: most targets need no sorting.)
    const auto before = [](const TAppliedModifier& a, const TAppliedModifier& b) {
        return a.attribute != b.attribute ? a.attribute < b.attribute : a.order < b.order;
    };
    for (size_t i = 0; i + 1 < start.size(); ++i)
        if (!std::is_sorted(sorted.begin() + start[i], sorted.begin() + start[i + 1], before))
            std::sort(sorted.begin() + start[i], sorted.begin() + start[i + 1], before);
    modifiers_ = std::move(sorted);
    // The modifiers of item i run from firstModifier_[i] up to but not including firstModifier_[i
    // + 1]; the extra entry at the end serves the last item. Another AddModifier after this point
    // would not be covered by these positions.
    firstModifier_ = std::move(start);
}

} // namespace kh

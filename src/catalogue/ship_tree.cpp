#include "catalogue/ship_tree.h"

#include "catalogue/module_list.h"

#include <algorithm>

#include "characters/character.h"
#include "common/format.h"
#include "common/numbers.h"

#include <string>

namespace kh {

int ShipRaceImage(int race)
{
    switch (race) {
    case kRaceAmarr:
        return 2;
    case kRaceGallente:
        return 0;
    case kRaceMinmatar:
        return 1;
    case kRaceCaldari:
        return 3;
    default:
        return -1;
    }
}

namespace {

std::string RootCaption(const TShipTreeOptions& options, const TCharacter* character)
{
    const std::string_view suffix = options.favourites ? kFavouritesSuffix : std::string_view();
    if (options.showAll)
        return Format(kAllShipsCaption, suffix);
    if (character)
        return Format(kShipsCanFlyCaption, character->name, suffix);
    return Format(kNoCharacterCaption, suffix);
}

// The node a ship goes below: its category, or the category's race group; -1 when its group has
// no category.
int ShipNodeParent(TBrowserTree& tree, const TShip& ship, bool raceGroups)
{
    const int category = tree.FindCategory(ship.groupID);
    if (category < 0)
        return -1;
    if (!raceGroups || ship.race == kRaceOther || ship.race == kRaceNone)
        return category;
    for (const auto& [race, node] : tree.nodes[static_cast<size_t>(category)].raceNodes)
        if (race == ship.race)
            return node;
    const int node = tree.AddNode(category, std::string(RaceName(ship.race)), TNodeKind::Race);
    tree.nodes[static_cast<size_t>(node)].image = ShipRaceImage(ship.race);
    tree.nodes[static_cast<size_t>(node)].bold = true;
    tree.nodes[static_cast<size_t>(category)].raceNodes.emplace_back(ship.race, node);
    return node;
}

} // namespace

TBrowserTree SearchShipTree(const TShipTreeSource& source, std::string_view text, const TCharacter* character)
{
    TBrowserTree tree;
    const int root = tree.AddNode(-1, "search results", TNodeKind::Root);
    std::vector<const TShip*> found;
    for (const auto& e : source.ships)
        if (!source.master.IsShipExcluded(*e.object) && NameMatchesFilter(e.object->typeName, text))
            found.push_back(e.object);
    std::sort(found.begin(), found.end(),
              [](const TShip* a, const TShip* b) { return CompareNames(a->typeName, b->typeName) < 0; });
    for (const TShip* ship : found) {
        const int node = tree.AddNode(root, ship->typeName, TNodeKind::Ship);
        TBrowserNode& n = tree.nodes[static_cast<size_t>(node)];
        n.ship = ship;
        n.image = ShipRaceImage(ship->race & kRaceCodeBits);
        n.red = character && !character->CanFly(ship).allMet;
    }
    tree.nodes[static_cast<size_t>(root)].caption = "search results (" + std::to_string(found.size()) + ")";
    return tree;
}

TBrowserTree BuildShipTree(const TShipTreeSource& source, const TShipTreeOptions& options, const TCharacter* character,
                           const Clock& clock, const TBuildLog& log)
{
    auto write = [&log](const std::string& line) {
        if (log)
            log(line);
    };
    write(std::string(kBuildShipTreeStart));
    TBrowserTree tree;
    const int root = tree.AddNode(-1, RootCaption(options, character), TNodeKind::Root);
    tree.nodes[static_cast<size_t>(root)].hasCategory = true;
    tree.nodes[static_cast<size_t>(root)].groupID = 0;
    tree.nodes[static_cast<size_t>(root)].used = true;

    TDateTime start = clock.Now();
    const std::vector<std::string> masks{"2**"};
    for (const std::string& line : source.marketLines)
        AddMarketCategory(tree, line, masks, kShipCategoryImage);
    write(std::string(kCategoriesBuilt) + ElapsedText(start, clock.Now()));

    const bool limited = options.favourites || (character && !options.showAll);
    auto place = [&](const TShip* ship) {
        if (!ship || source.master.IsShipExcluded(*ship))
            return;
        const bool canFly = character && character->CanFly(ship).allMet;
        if (!options.showAll && character && !canFly)
            return;
        const int parent = ShipNodeParent(tree, *ship, options.raceGroups);
        if (parent < 0)
            return;
        const int node = tree.AddNode(parent, ship->typeName, TNodeKind::Ship);
        tree.nodes[static_cast<size_t>(node)].ship = ship;
        tree.nodes[static_cast<size_t>(node)].image = ShipRaceImage(ship->race);
        if (limited) {
            for (int up = parent; up >= 0 && up != root; up = tree.nodes[static_cast<size_t>(up)].parent) {
                TBrowserNode& n = tree.nodes[static_cast<size_t>(up)];
                if (!n.hasCategory)
                    continue;
                if (n.used)
                    break;
                n.used = true;
            }
        }
    };
    if (options.favourites) {
        for (const TFavourite<TShip>& f : source.favouriteShips)
            place(f.item);
    } else {
        for (const auto& entry : source.ships)
            place(entry.object);
    }

    if (limited) {
        start = clock.Now();
        // From the last node to the first: an empty category goes (with what is below it) when
        // what it hangs under is kept, so its own empty subcategories go with it.
        const std::vector<int> order = tree.TreeOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const TBrowserNode& n = tree.nodes[static_cast<size_t>(*it)];
            if (!n.hasCategory || n.used)
                continue;
            const TBrowserNode* parent = n.parent >= 0 ? &tree.nodes[static_cast<size_t>(n.parent)] : nullptr;
            const bool parentKept = !parent || parent->kind == TNodeKind::Plain || parent->kind == TNodeKind::Race ||
                                    (parent->hasCategory && parent->used);
            if (parentKept)
                tree.Remove(*it);
        }
        write(std::string(kRemoveEmptyCategories) + ElapsedText(start, clock.Now()));
    }
    return tree;
}

void AddShipAttributeRows(std::vector<TBrowserRow>& rows, const TShip& ship)
{
    static const char* const kNames[] = {"mass",
                                         "rechargeRate",
                                         "shieldCharge",
                                         "shieldRechargeRate",
                                         "launcherSlotsLeft",
                                         "turretSlotsLeft",
                                         "charge",
                                         "capacity",
                                         "maxLockedTargets",
                                         "techLevel",
                                         "scanResolution",
                                         "armorEmDamageResonance",
                                         "armorExplosiveDamageResonance",
                                         "armorKineticDamageResonance",
                                         "armorThermalDamageResonance",
                                         "shieldEmDamageResonance",
                                         "shieldExplosiveDamageResonance",
                                         "shieldKineticDamageResonance",
                                         "shieldThermalDamageResonance",
                                         "maxTargetRange",
                                         "agility",
                                         "powerLoad",
                                         "powerToSpeed",
                                         "warpFactor",
                                         "cpuLoad",
                                         "hpToCapacity",
                                         "scanSpeed",
                                         "mainColor",
                                         "maxPassengers",
                                         "uniformity",
                                         "warpCapacitorNeed",
                                         "scanRadarStrength",
                                         "scanLadarStrength",
                                         "scanMagnetometricStrength",
                                         "scanGravimetricStrength",
                                         "propulsionGraphicID",
                                         "gfxBoosterID",
                                         "armorDamage",
                                         "shipBonusAC",
                                         "shieldUniformity",
                                         "armorUniformity",
                                         "structureUniformity",
                                         "signatureRadius",
                                         "shipBonusAC2",
                                         "maxDirectionalVelocity",
                                         "minTargetVelDmgMultiplier",
                                         "shipBonusAB",
                                         "shipBonusAB2",
                                         "warpSpeedMultiplier",
                                         "shipBonusGB",
                                         "shipBonusGB2",
                                         "shipBonusCB",
                                         "shipBonus2CB",
                                         "shipBonusCB3",
                                         "shipBonusMB",
                                         "shipBonusMB2",
                                         "shipBonusCC",
                                         "shipBonusCC2",
                                         "eliteBonusLogistics1",
                                         "eliteBonusLogistics2",
                                         "shipBonusMC",
                                         "shipBonusMC2",
                                         "shipBonusGC",
                                         "shipBonusGC2",
                                         "eliteBonusHeavyGunship1",
                                         "eliteBonusHeavyGunship2",
                                         "shipBonusAF",
                                         "shipBonus2AF",
                                         "shipScanResistance",
                                         "shipBonusAI",
                                         "shipBonusCI",
                                         "shipBonusGI",
                                         "shipBonusMI",
                                         "shipBonusCF",
                                         "shipBonusGF",
                                         "shipBonusMF",
                                         "shipBonusCF2",
                                         "shipBonusGF2",
                                         "upgradeCapacity",
                                         "rigSize",
                                         "droneBandwidth",
                                         "basePrice"};
    for (const char* name : kNames) {
        const std::string_view n = name;
        const bool bonus = n.rfind("shipBonus", 0) == 0 || n.rfind("eliteBonus", 0) == 0;
        if (n == "basePrice") {
            AddPropertyRow(rows, n, ship.basePrice, 0);
            continue;
        }
        if (n == "agility") {
            AddPropertyRow(rows, n, ship.agility);
            continue;
        }
        bool resonance = false;
        for (int k = 0; k < kResistanceKindCount; ++k) {
            const auto kind = static_cast<TResistanceKind>(k);
            if (ResonanceName(kind) == n) {
                // A resistance without a base value has no row (rather than a nonsense number).
                if (!IsUnset(ship.BaseResonance(kind)))
                    AddPropertyRow(rows, n, ship.ResistanceOfType(kind));
                resonance = true;
            }
        }
        if (resonance)
            continue;
        if (double TShipValues::*member = TShipValues::FindDoubleAttribute(n))
            AddPropertyRow(rows, n, ship.*member, bonus ? 0 : kNoSkip);
    }
}

std::vector<TBrowserRow> ShipPropertyRows(const TShip& ship, const TDogmaData* rules)
{
    std::vector<TBrowserRow> rows;
    if (const std::string_view race = RaceCaption(ship.race); !race.empty())
        rows.push_back({"Race", std::string(race)});
    if (rules && rules->Type(static_cast<uint32_t>(std::max(ship.typeID, 0)))) {
        for (TBrowserRow& r : GameAttributeRows(*rules, ship.typeID))
            rows.push_back(std::move(r));
        return rows;
    }
    rows.push_back({"High slots", IntToText(ship.hiSlots)});
    rows.push_back({"Medium slots", IntToText(ship.medSlots)});
    rows.push_back({"Low slots", IntToText(ship.lowSlots)});
    if (ship.rigSlots > 0) // data without rigs has no rig slots to show
        rows.push_back({"Rig slots", IntToText(ship.rigSlots)});
    const std::pair<const char*, double> fixed[] = {
        {"Power output", ship.powerOutput},   {"CPU output", ship.cpuOutput}, {"Shield capacity", ship.shieldCapacity},
        {"Armor HP", ship.armorHP},           {"Hull HP", ship.hp},           {"Drones m3", ship.droneCapacity},
        {"Max Speed (m/s)", ship.maxVelocity}};
    for (const auto& [caption, value] : fixed)
        rows.push_back({caption, FormatFloat("0.#", value)});

    AddPropertyRow(rows, "Capacitor", ship.capacitorCapacity);
    AddShipAttributeRows(rows, ship);
    for (const auto& effect : ship.shipTypeEffects)
        AddPropertyRow(rows, effect->TypeName, effect->EffectiveValue(), 0);
    return rows;
}

} // namespace kh

#include "catalogue/module_list.h"

#include "dogma/attribute_display.h"

#include "characters/character.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "rules/fit_content.h"

namespace kh {

TBrowserTree BuildModuleTree(const std::vector<std::string>& marketLines, const TModuleBrowserOptions& options,
                             const TCharacter* character, const Clock& clock, const TBuildLog& log)
{
    if (log)
        log(kBuildModuleTreeStart);
    const std::string_view suffix = options.favourites ? kFavouritesSuffix : std::string_view();
    const std::string caption =
        options.showAll ? Format(options.implants ? kAllImplantsCaption : kAllModulesCaption, suffix)
        : character
            ? Format(options.implants ? kImplantsCanUseCaption : kModulesCanEquipCaption, character->name, suffix)
            : Format(kNoCharacterCaption, suffix);
    TBrowserTree tree;
    const int root = tree.AddNode(-1, caption, TNodeKind::Root);
    tree.nodes[static_cast<size_t>(root)].hasCategory = true;
    tree.nodes[static_cast<size_t>(root)].groupID = 0;
    const TDateTime start = clock.Now();
    const std::vector<std::string> masks{options.implants ? "7" : "1"};
    for (const std::string& line : marketLines)
        AddMarketCategory(tree, line, masks, -1);
    if (log)
        log(std::string(kCategoriesBuilt) + ElapsedText(start, clock.Now()));
    return tree;
}

std::string PlaceText(const TBrowserTree& tree, int node)
{
    std::string place;
    for (int n = node; n > 0; n = tree.nodes[static_cast<size_t>(n)].parent)
        place = place.empty() ? tree.nodes[static_cast<size_t>(n)].caption
                              : tree.nodes[static_cast<size_t>(n)].caption + ">" + place;
    return place.empty() ? std::string(kCompleteTree) : place;
}

bool InCategory(const TModule& module, std::optional<int32_t> categoryGroup, const TModuleList& modules)
{
    if (!categoryGroup)
        return true;
    const std::string path = modules.GroupIdPath(module.groupID);
    if (path.empty())
        return false;
    const std::string group = std::to_string(*categoryGroup) + "#";
    return path.find("#" + group) != std::string::npos || path.rfind(group, 0) == 0;
}

TSlotNarrowing NarrowingFor(const TShip& ship, const TSlot& slot)
{
    TSlotNarrowing n;
    n.on = true;
    n.slotType = slot.SlotType;
    n.rigSize = ship.rigSize;
    // The turrets of a hull are of its rigs' size: small on frigates and destroyers, medium on
    // cruisers and battlecruisers, large on battleships; attack battlecruisers carry large ones.
    if (ship.groupName.find("Attack Battlecruiser") != std::string::npos)
        n.turretSize = 0;
    else if (!IsUnset(ship.rigSize) && ship.rigSize >= 1 && ship.rigSize <= 3)
        n.turretSize = 3 - static_cast<int>(ship.rigSize);
    return n;
}

bool PassesNarrowing(const TModule& module, const TSlotNarrowing& narrowing)
{
    if (!narrowing.on)
        return true;
    if (module.typeSlot != narrowing.slotType)
        return false;
    if (module.typeSlot == kSlotRig && !IsUnset(narrowing.rigSize) && !IsUnset(module.rigSize) &&
        module.rigSize != narrowing.rigSize)
        return false;
    if (module.hardpoint == kHardpointTurret && module.typeSlot == kSlotHigh && narrowing.turretSize >= 0 &&
        module.chargeSize < 3 && module.chargeSize != narrowing.turretSize)
        return false;
    return true;
}

bool PassesFilter(const TModule& module, const TModuleFilter& filter)
{
    if (!PassesNarrowing(module, filter.slot))
        return false;
    if (!filter.active)
        return true;
    if (filter.searchTemplate)
        return MatchesTemplate(module, *filter.searchTemplate);
    return NameMatchesFilter(module.typeName, filter.text);
}

TModuleListContents FillModuleList(const TModuleList& modules, const std::vector<TFavourite<TModule>>& favourites,
                                   const TModuleBrowserOptions& options, const TModuleFilter& filter,
                                   const TCharacter* character, std::optional<int32_t> categoryGroup,
                                   std::string_view place)
{
    TModuleListContents out;
    auto consider = [&](const TModule* m) {
        if (!m || !InCategory(*m, categoryGroup, modules) || m->typeSlot == kSlotNone)
            return;
        // Implants and boosters have their browser; the modules', the rest.
        if ((m->typeSlot == kSlotImplant || m->typeSlot == kSlotBooster) != options.implants)
            return;
        const bool canEquip = character && character->CanUse(m).allMet;
        // A search finds every module; what the character cannot equip shows in red.
        const bool all = options.showAll || filter.active;
        if ((all || !character || canEquip) && PassesFilter(*m, filter))
            out.rows.push_back({m, all && character && !canEquip});
    };
    if (options.favourites) {
        for (const TFavourite<TModule>& f : favourites)
            consider(f.item);
    } else {
        out.rows.reserve(modules.Count());
        for (const auto& entry : modules)
            consider(entry.object);
    }
    if (filter.active)
        std::stable_sort(out.rows.begin(), out.rows.end(), [](const TModuleListRow& a, const TModuleListRow& b) {
            if (const int c = CompareNames(a.module->typeName, b.module->typeName); c != 0)
                return c < 0;
            return (IsUnset(a.module->metaLevel) ? -1 : a.module->metaLevel) <
                   (IsUnset(b.module->metaLevel) ? -1 : b.module->metaLevel);
        });
    out.caption = std::string(place) + Format(kListCountSuffix, static_cast<int>(out.rows.size()));
    return out;
}

std::string ModuleRowHint(const TModule& module)
{
    static const char* const kSlots[] = {"high slot", "medium slot", "low slot", "rig slot", "no slot",
                                         "drone bay", "implant",     "booster",  "subsystem"};
    std::string hint = kSlots[std::min<int>(module.typeSlot, kSlotSubsystem)];
    if (const int slot = BodySlotOf(module); slot >= 0 && module.typeSlot != kSlotSubsystem)
        hint += " slot " + std::to_string(slot);
    if (!IsUnset(module.upgradeCost))
        hint += ", calibration " + FormatFloat("0.##", module.upgradeCost);
    if (!IsUnset(module.cpu))
        hint += ", CPU " + FormatFloat("0.##", module.cpu);
    if (!IsUnset(module.power))
        hint += ", power " + FormatFloat("0.##", module.power);
    return hint;
}

std::string SlotPictureName(const TModule& module, bool asCharge)
{
    if (asCharge)
        return "32_disabled";
    switch (module.typeSlot) {
    case kSlotHigh:
        return "32_HISLOT";
    case kSlotMedium:
        return "32_MEDSLOT";
    case kSlotLow:
        return "32_LOSLOT";
    case kSlotRig:
        return "32_RIGSLOT";
    default:
        return "32_disabled";
    }
}

std::string_view WeaponTypeText(int code)
{
    switch (code) {
    case 0:
        return "projectile";
    case 1:
        return "launcher";
    case 2:
        return "miner";
    case 3:
        return "laser";
    case 4:
        return "hybrid";
    case 6:
        return "scanner";
    case 7:
        return "survey";
    default:
        return {};
    }
}

namespace {

// The numeric rows in order; "1" marks the multipliers that also leave out the value 1.
struct TNumericRow
{
    const char* name;
    bool skipOne;
};
const TNumericRow kModuleRows[] = {{"thermalDamageResonanceMultiplier", true},
                                   {"kineticDamageResonanceMultiplier", true},
                                   {"explosiveDamageResonanceMultiplier", true},
                                   {"emDamageResonanceMultiplier", true},
                                   {"armorHPMultiplier", true},
                                   {"chargeRate", false},
                                   {"duration", false},
                                   {"techLevel", false},
                                   {"chargeGroup1", false},
                                   {"cpuMultiplier", true},
                                   {"hpFactor", false},
                                   {"trackingSpeedMultiplier", true},
                                   {"maxVelocityMultiplier", true},
                                   {"entityCruiseSpeedMultiplier", true},
                                   {"speed", false},
                                   {"maxRange", false},
                                   {"targetModule", false},
                                   {"damageMultiplier", true},
                                   {"ammoLoaded", false},
                                   {"chargeSize", false},
                                   {"falloff", false},
                                   {"trackingSpeed", false},
                                   {"optimalSigRadius", false},
                                   {"metaLevel", false},
                                   {"capacitorNeed", false},
                                   {"speedFactor", false},
                                   {"power", false},
                                   {"cpu", false},
                                   {"shieldCapacityMultiplier", true},
                                   {"capacitorCapacityMultiplier", true},
                                   {"signatureRadiusBonus", false},
                                   {"decloakFieldRange", false},
                                   {"warpScrambleStrength", false},
                                   {"velocityBonus", false},
                                   {"armorHpBonus", false},
                                   {"armorDamageAmount", false},
                                   {"targetHostileRange", false},
                                   {"maxLockedTargetsBonus", false},
                                   {"powerOutputBonus", false},
                                   {"powerIncrease", false},
                                   {"speedMultiplier", true},
                                   {"missileDamageMultiplierBonus", false},
                                   {"maxFlightTimeBonus", false},
                                   {"capacity", false},
                                   {"capacitorBonus", false},
                                   {"capacitorRechargeRateMultiplier", true},
                                   {"cargoScanRange", false},
                                   {"maxVelocityBonus", false},
                                   {"canWarpWhileCloaked", false},
                                   {"cloakingTargetingDelay", false},
                                   {"scanResolutionMultiplier", true},
                                   {"moduleReactivationDelay", false},
                                   {"agilityMultiplier", true},
                                   {"speedBonus", false},
                                   {"cargoCapacityMultiplier", true},
                                   {"structureHPMultiplier", true},
                                   {"droneCapacityBonus", false},
                                   {"maxTargetRangeMultiplier", true},
                                   {"scanSpeedMultiplier", true},
                                   {"maxRangeMultiplier", true},
                                   {"scanGravimetricStrengthBonus", false},
                                   {"scanLadarStrengthBonus", false},
                                   {"scanMagnetometricStrengthBonus", false},
                                   {"scanRadarStrengthBonus", false},
                                   {"ecmBurstRange", false},
                                   {"scanRadarStrength", false},
                                   {"scanLadarStrength", false},
                                   {"scanMagnetometricStrength", false},
                                   {"scanGravimetricStrength", false},
                                   {"energyDestabilizationAmount", false},
                                   {"energyDestabilizationRange", false},
                                   {"powerTransferAmount", false},
                                   {"powerTransferRange", false},
                                   {"slots", false},
                                   {"chargeGroup2", false},
                                   {"structureDamageAmount", false},
                                   {"accuracyBonus", false},
                                   {"warpScrambleRange", false},
                                   {"miningAmount", false},
                                   {"targetGroup", false},
                                   {"damageCloudChance", false},
                                   {"chargeGroup3", false},
                                   {"chargeGroup4", false},
                                   {"powerOutputMultiplier", true},
                                   {"shieldBoostMultiplier", true},
                                   {"shieldRechargeRateMultiplier", true},
                                   {"capBoostMultipler", true},
                                   {"durationMultiplier", true},
                                   {"capacityBonus", false},
                                   {"shieldBonus", false},
                                   {"shieldTransferRange", false},
                                   {"shipScanRange", false},
                                   {"shipScanFalloff", false},
                                   {"empFieldRange", false},
                                   {"emDamage", false},
                                   {"explosiveDamage", false},
                                   {"kineticDamage", false},
                                   {"thermalDamage", false},
                                   {"emDamageBonus", false},
                                   {"explosiveDamageBonus", false},
                                   {"kineticDamageBonus", false},
                                   {"thermalDamageBonus", false},
                                   {"areaOfEffectBonus", false},
                                   {"surveyScanRange", false},
                                   {"damageMultiplierBonus", false},
                                   {"maxRangeBonus", false},
                                   {"reqManufacturingSkillLevel", false},
                                   {"reqManufacturingTool", false},
                                   {"reqResearchTool", false},
                                   {"reqResearchComponent", false},
                                   {"reqManufacturingComponent2", false},
                                   {"reqResearchComponetAmount", false},
                                   {"reqManufacturingComponent1Amount", false},
                                   {"reqManufacturingComponent2Amount", false},
                                   // Rigs and drones.
                                   {"upgradeCost", false},
                                   {"rigSize", false},
                                   {"droneBandwidthUsed", false},
                                   {"maxVelocity", false},
                                   {"shieldCapacity", false},
                                   {"armorHP", false},
                                   {"groupID", false},
                                   {"basePrice", false}};

double AttributeValue(const TModule& module, std::string_view name)
{
    if (name == "groupID")
        return module.groupID;
    double TModule::*member = TModule::FindDoubleAttribute(name);
    return member ? module.*member : kUnset;
}

} // namespace

std::vector<TBrowserRow> GameAttributeRows(const TDogmaData& rules, int32_t typeID)
{
    std::vector<TBrowserRow> rows;
    if (const TDogmaType* type = typeID > 0 ? rules.Type(static_cast<uint32_t>(typeID)) : nullptr)
        for (const TShownAttribute& a : ShownAttributes(rules, *type))
            rows.push_back({a.name, a.value});
    return rows;
}

std::vector<TBrowserRow> ModulePropertyRows(const TModule& module, bool asCharge, const TDogmaData* rules)
{
    if (rules && rules->Type(static_cast<uint32_t>(std::max(module.typeID, 0))))
        return GameAttributeRows(*rules, module.typeID);
    std::vector<TBrowserRow> rows;
    static const char* const kSizes[] = {"large", "medium", "small"};
    if (module.chargeSize < 3)
        rows.push_back({"size", kSizes[module.chargeSize]});
    else if (module.WeaponClass != kWeaponNone)
        rows.push_back({"size", "unknown"});
    if (const std::string_view type = WeaponTypeText(asCharge ? module.launcherGroup : module.WeaponClass);
        !type.empty())
        rows.push_back({"type", std::string(type)});
    AddModuleAttributeRows(rows, module, asCharge);
    return rows;
}

void AddModuleAttributeRows(std::vector<TBrowserRow>& rows, const TModule& module, bool asCharge)
{
    for (const TNumericRow& r : kModuleRows) {
        const std::string_view name = r.name;
        if (asCharge && name == "basePrice")
            continue;
        const double skip = r.skipOne ? 1.0 : name == "maxLockedTargetsBonus" ? 0.0 : kNoSkip;
        AddPropertyRow(rows, name, AttributeValue(module, name), skip);
        if (asCharge && name == "chargeRate") {
            AddPropertyRow(rows, "mass", AttributeValue(module, "mass"));
            AddPropertyRow(rows, "rangeBonus", AttributeValue(module, "rangeBonus"));
        }
        if (asCharge && name == "speed")
            AddPropertyRow(rows, "capacitorNeedBonus", AttributeValue(module, "capacitorNeedBonus"));
    }
}

} // namespace kh

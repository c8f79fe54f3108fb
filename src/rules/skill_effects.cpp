/*
 * Reads skill effects from an XML file into three lists of effects, for the ship, static modules
 * and dynamic modules, and ties each effect to the modules it changes. LoadEffects drives the
 * path: the reader hands a flat list of elements to Interpret, which builds the effects, then the
 * affected modules are indexed and a report of the known and unknown names is written. Base skills
 * and modules must already be set in the shared TEffects, because bonus values and matches are
 * looked up while reading. LinkShipEffects is a separate step that ties the ships' own type
 * effects to modules by weapon class and size.
 */
#include "rules/skill_effects.h"

#include "common/file_io.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/version.h"

#include <algorithm>

namespace kh {

// One table serves both TagCode, which reads tags, and AttributeReport, which lists them in this
// order, so a new entry becomes readable and documented together. Each number must agree with the
// attribute code that the rest of the program uses for it.
const std::vector<std::pair<std::string_view, uint8_t>>& EffectTagTable()
{
    static const std::vector<std::pair<std::string_view, uint8_t>> table = {
        {"cpuOutput", 0},
        {"powerOutput", 1},
        {"shieldCapacity", 2},
        {"velocity", 8},
        {"capacitorCapacity", 3},
        {"armorHP", 4},
        {"hullHP", 5},
        {"agility", 12},
        {"maxTargetRange", 13},
        {"capacitorRecharge", 6},
        {"cpuNeed", 14},
        {"powerNeed", 15},
        {"shieldRecharge", 7},
        {"capacitorNeed", 16},
        {"speedBoost", 31},
        {"duration", 29},
        {"minerAmount", 25},
        // Beyond the first table: the attributes that ship-type effects could always change, so that
        // skills can change them too (rate of fire, optimal range, tracking, shield boost amount and
        // the resistances).
        {"rateOfFire", 21},
        {"optimalRange", 18},
        {"trackingSpeed", 19},
        {"shieldBoost", 28},
        {"shieldEmResistance", 32},
        {"shieldThermalResistance", 33},
        {"shieldKineticResistance", 34},
        {"shieldExplosiveResistance", 35},
        {"armorEmResistance", 36},
        {"armorThermalResistance", 37},
        {"armorKineticResistance", 38},
        {"armorExplosiveResistance", 39},
        {"armorResistance", 27},
        // Damage: the program's own numbers list it only; the damage per second beside them uses it.
        {"damage", 20},
    };
    return table;
}

std::string_view AttributeName(int code)
{
    return AttributeDisplayName(code);
}

uint8_t TFXProcessor::TagCode(std::string_view tag)
{
    for (const auto& [name, code] : EffectTagTable())
        if (SameText(name, tag))
            return code;
    // An unknown tag does not stop the reading: its name is kept once for the report and the
    // effect gets acUnknown.
    AppendOnce(effects_.unknownNames, tag);
    return acUnknown;
}

bool TFXProcessor::Matches(const TEffect& effect, std::string_view kindIn, const TModule& module,
                           std::string_view textIn)
{
    // MatchesLowered compares the kind with lower-case literals, so both strings are lowered here.
    // A caller asking about many modules should lower them itself and call it directly, as
    // Interpret does.
    return MatchesLowered(effect, AsciiLowerCase(kindIn), module, AsciiLowerCase(textIn));
}

bool TFXProcessor::MatchesLowered(const TEffect& effect, std::string_view kind, const TModule& module,
                                  std::string_view text)
{
    // Without a module table there are no market paths to compare, so a category matches nothing.
    if (kind == "cat")
        return effects_.modules && effects_.modules->MatchesMarketPath(module.groupID, text);
    if (kind == "mod") {
        // The module's name against the text, without case; "*" anywhere makes it a part of the name.
        if (text.find('*') != std::string_view::npos) {
            // The place of the star does not matter: "light*" and "*light*" both look for "light"
            // anywhere in the name. A lone "*" leaves an empty part, which is made to match
            // nothing rather than every module.
            std::string part(text);
            part.erase(std::remove(part.begin(), part.end(), '*'), part.end());
            return !part.empty() && ContainsNoCase(module.typeName, part);
        }
        return SameText(module.typeName, text);
    }
    if (kind == "modtype") {
        int wanted = text == "miner"        ? kWeaponMining
                     : text == "hybrid"     ? kWeaponHybrid
                     : text == "laser"      ? kWeaponLaser
                     : text == "projectile" ? kWeaponProjectile
                     : text == "launcher"   ? kWeaponLauncher
                                            : -1;
        // An unrecognised type leaves -1 and matches no module; the check keeps it from being
        // compared with a weapon class.
        return wanted >= 0 && module.WeaponClass == wanted;
    }
    // The element's text plays no part here: the effect's own skill name is looked for among the
    // module's requirements, so SkillName must be set first.
    if (kind == "thisskill")
        return HasRequirementNamed(module.requiredSkills, effect.SkillName);
    AppendOnce(effects_.unknownNames, "<" + std::string(kind) + ">");
    return false;
}

void TFXProcessor::Interpret(const TNodeList& nodes)
{
    // The nodes come as a flat list, so their order carries the structure: a skillName opens an
    // effect and the nodes after it fill that effect until the next skillName.
    TEffect* current = nullptr;
    for (const TElementNode& n : nodes) {
        std::string_view p = n.path;
        std::string_view name = n.name;
        // Taken before the path filter below, which would otherwise drop a version that stands
        // outside a skill. Text that is no number gives -1.
        if (name == "version") {
            effects_.version = StrToIntDef(n.text, -1);
            continue;
        }
        if (!(Contains(p, "staticShip") || Contains(p, "staticModules") || Contains(p, "dynamicModules")) ||
            !Contains(p, "skill\\"))
            continue;
        if (name == "skillName") {
            auto e = std::make_unique<TEffect>();
            e->SkillName = std::string(n.text);
            // The raw pointer stays valid after the move into a list, because the effect lives on
            // the heap and only its owner moves when the vector grows.
            current = e.get();
            if (Contains(p, "staticShip")) {
                e->Scope = esStaticShip;
                effects_.staticShip.push_back(std::move(e));
            } else if (Contains(p, "staticModules")) {
                e->Scope = esStaticModules;
                effects_.staticModules.push_back(std::move(e));
            } else {
                e->Scope = esDynamicModules;
                effects_.dynamicModules.push_back(std::move(e));
            }
            continue;
        }
        // Details that come before the first skillName have no effect to belong to and are
        // dropped.
        if (!current)
            continue;
        if (name == "skillBonus") {
            // The file names a bonus and the base skill holds its value as "name=value": for the
            // text "cpuBonus", an entry "cpuBonus=5" gives 5. The first entry of that name wins;
            // an unknown skill, a missing name or an entry without "=" leaves 0.
            current->Value = 0;
            const TBaseSkill* skill =
                effects_.baseSkills ? effects_.baseSkills->FindSkill(current->SkillName) : nullptr;
            if (skill) {
                for (const std::string& b : skill->bonuses) {
                    size_t eq = b.find('=');
                    if (SameText(std::string_view(b).substr(0, eq), n.text)) {
                        current->Value = StrToIntDef(eq == std::string::npos ? "" : b.substr(eq + 1), 0);
                        break;
                    }
                }
            }
        } else if (name == "attribute") {
            current->Attribute = TagCode(n.text);
        } else if (name == "operator") {
            // Only "%" makes a bonus relative; any other operator text makes it absolute.
            current->IsAbsolute = n.text != "%";
        } else if (Contains(p, "modulesAffected\\")) {
            // AffectedText is for display and gathers one part per element, joined by "<br>". It
            // is built even when no module table is set, while AffectedModules then stays empty.
            if (!current->AffectedText.empty())
                current->AffectedText += "<br>";
            if (name == "cat")
                current->AffectedText = Format("%scategory: %s", current->AffectedText, n.text);
            else if (name == "mod")
                current->AffectedText = Format("%smodule: %s", current->AffectedText, n.text);
            else if (name == "modType")
                current->AffectedText = Format("%smodule type: %s", current->AffectedText, n.text);
            else if (name == "thisSkill")
                current->AffectedText = Format("%smodules requiring current skill", current->AffectedText);
            else
                current->AffectedText = Format("%sUNKNOWN: %s", current->AffectedText, n.text);
            const std::string kind = AsciiLowerCase(name);
            // Checked before the loop so that an unknown element is reported even without modules,
            // and no module is asked about it.
            if (kind != "cat" && kind != "mod" && kind != "modtype" && kind != "thisskill") {
                AppendOnce(effects_.unknownNames, "<" + kind + ">");
            } else if (effects_.modules) {
                // Every module is asked: the element's text is lowered once, not once a module.
                const std::string text = AsciiLowerCase(n.text);
                for (const auto& e : *effects_.modules)
                    if (MatchesLowered(*current, kind, *e.object, text))
                        current->AffectedModules.push_back(e.object);
            }
        }
    }
}

std::string TFXProcessor::AttributeReport(std::string_view supportAddress) const
{
    std::string out;
    auto line = [&](std::string_view l) {
        out += l;
        out += "\r\n";
    };
    line("This auto-generated file contains a list of all attribute tag values that Keelhaven v" +
         GetVersionString("FileVersion") + " currently \"knows\".");
    line("These values can be used in the skillEffects.xml file as <attribute> tag values for skills.");
    line("If a required tag is not present in this list, it will need to be added in a new version of Keelhaven "
         "before it will be sucessfully applied by the application. If this is the case, please report this in the "
         "forum, or send a message to " +
         std::string(supportAddress) + ".");
    line(" ");
    for (const auto& [name, code] : EffectTagTable())
        line(name);
    // The names were gathered during Interpret, so the report is complete only after the file has
    // been read. They hold unknown attribute tags and, in angle brackets, unknown element names.
    if (!effects_.unknownNames.empty()) {
        line(" ");
        line("The following section contains attribute values found in the skillEffects.xml data, which are "
             "currently unknown to Keelhaven:");
        line(" ");
        for (const auto& n : effects_.unknownNames)
            line(n);
        line("");
    }
    return out;
}

uint16_t LoadEffects(TEffects& effects, const std::filesystem::path& file, const std::filesystem::path& reportFile,
                     std::string_view supportAddress, bool* reportWritten)
{
    TFXProcessor reader(effects);
    uint16_t r = reader.ReadFromFile(file);
    // Indexing waits until reading has filled the module lists. It runs before the result is
    // checked, so effects read ahead of a failure are indexed too.
    for (TEffectList* list : {&effects.staticShip, &effects.staticModules, &effects.dynamicModules})
        for (const auto& fx : *list)
            fx->IndexAffected();
    // On a failed read no report is written and reportWritten keeps the caller's value. A report
    // that cannot be written changes only that flag, not the returned code.
    if (r != kResultOk)
        return r;
    bool ok = WriteFileAtomic(reportFile, reader.AttributeReport(supportAddress));
    if (reportWritten)
        *reportWritten = ok;
    return r;
}

void LinkShipEffects(TEffects& effects)
{
    // Both tables must be loaded first. Matches are appended without clearing earlier ones, so a
    // second call on the same ships would add each module again.
    if (!effects.ships || !effects.modules)
        return;
    for (const auto& s : *effects.ships) {
        for (const auto& fx : s.object->shipTypeEffects) {
            for (const auto& m : *effects.modules) {
                const TModule& mod = *m.object;
                bool link = false;
                // An effect without a weapon class links only when it changes shield boost, and
                // then to the modules that have a shield bonus.
                if (fx->WeaponClass == kWeaponNone)
                    link = fx->Attribute == acShieldBoost && !IsUnset(mod.shieldBonus);
                else if (mod.WeaponClass == fx->WeaponClass)
                    link =
                        fx->WeaponClass == kWeaponMining ||
                        (fx->SizeClass == kSizeAny ? fx->Attribute == acRateOfFire : mod.chargeSize == fx->SizeClass);
                if (link)
                    fx->AffectedModules.push_back(&mod);
            }
            fx->IndexAffected();
        }
    }
}

} // namespace kh

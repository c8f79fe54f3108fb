#pragma once

// A small world for the engine's tests: skills, modules, ships and skill effects built in the
// test, and a fit over them.

#include "data/master.h"
#include "fit/fit.h"
#include "rules/calc.h"

#include <gtest/gtest.h>

namespace kh::test {

// A small world: skills, modules, ships and skill effects built in the test.
class SmallWorld : public ::testing::Test
{
protected:
    SmallWorld() : fit(&effects, clock)
    {
        skills.LoadXmlText(R"(<s><skillCategory>
          <skill><skillName>Electronics</skillName><rank>1</rank></skill>
          <skill><skillName>Weapon Upgrades</skillName><rank>2</rank></skill>
          <skill><skillName>Gallente Frigate</skillName><rank>2</rank></skill>
          <skill><skillName>Hull Upgrades</skillName><rank>2</rank></skill>
          <skill><skillName>Long Range Targeting</skillName><rank>2</rank></skill>
        </skillCategory></s>)");
        modules.skills = &skills;
        modules.Load(R"(<m>
          <type><typeName>Chip</typeName><typeID>1</typeID><typeSlot>L</typeSlot><bonus><cpu>20</cpu></bonus></type>
          <type><typeName>Membrane</typeName><typeID>2</typeID><typeSlot>L</typeSlot>
            <requiredSkills><requiredSkill1>Hull Upgrades</requiredSkill1><requiredSkill1Level>1</requiredSkill1Level>
            </requiredSkills><bonus><emDamageResonanceMultiplier>0.75</emDamageResonanceMultiplier>
            <power>1</power></bonus></type>
          <type><typeName>Booster</typeName><typeID>3</typeID><typeSlot>M</typeSlot>
            <bonus><maxTargetRangeMultiplier>1.2</maxTargetRangeMultiplier><capacitorNeed>5</capacitorNeed>
            <duration>10000</duration></bonus></type>
          <type><typeName>Blaster</typeName><typeID>4</typeID><typeSlot>H</typeSlot>
            <bonus><chargeGroup>Hybrid Ammo</chargeGroup><chargeSize>Small</chargeSize><speed>4000</speed>
            <power>25.13</power><maxRange>1000</maxRange><capacitorNeed>2</capacitorNeed></bonus></type>
          <type><typeName>Railgun</typeName><typeID>5</typeID><typeSlot>H</typeSlot>
            <bonus><chargeGroup>Hybrid Ammo</chargeGroup><chargeSize>Medium</chargeSize><speed>5000</speed></bonus></type>
          <type><typeName>Charge S</typeName><typeID>6</typeID><typeSlot>none</typeSlot>
            <bonus><launcherGroup>Hybrid Weapon</launcherGroup><chargeSize>Small</chargeSize>
            <rangeBonus>0.5</rangeBonus><capacitorNeedBonus>1.5</capacitorNeedBonus></bonus></type>
          <type><typeName>Charge M</typeName><typeID>7</typeID><typeSlot>none</typeSlot>
            <bonus><launcherGroup>Hybrid Weapon</launcherGroup><chargeSize>Medium</chargeSize></bonus></type>
          <type><typeName>Nowhere</typeName><typeID>8</typeID><typeSlot>x</typeSlot></type>
          <type><typeName>Battery</typeName><typeID>9</typeID><typeSlot>M</typeSlot>
            <bonus><capacitorBonus>100</capacitorBonus></bonus></type>
        </m>)");
        for (const auto& e : modules)
            TMasterProcessor::DeriveWeaponClass(*e.object);
        ships.skills = &skills;
        ships.Load(R"(<s><type><typeName>Frig</typeName><typeID>100</typeID>
            <requiredSkills><requiredSkill1>Gallente Frigate</requiredSkill1><requiredSkill1Level>1</requiredSkill1Level>
            </requiredSkills><bonus>
            <hiSlots>3</hiSlots><medSlots>10</medSlots><lowSlots>2</lowSlots><cpuOutput>100</cpuOutput>
            <powerOutput>50</powerOutput><turretSlotsLeft>1</turretSlotsLeft><maxTargetRange>20000</maxTargetRange>
            <armorEmDamageResonance>0.5</armorEmDamageResonance><shieldEmDamageResonance>1</shieldEmDamageResonance>
            </bonus></type>
            <type><typeName>Other</typeName><typeID>101</typeID><bonus><hiSlots>1</hiSlots></bonus></type></s>)",
                   R"(<e><ship><name>Frig</name><effect><type>RoF_Hybrid_S</type><value>-10</value></effect>
            <effect><type>armorResist</type><value>5</value></effect>
            <effect><type>cpu</type><value>oops</value></effect></ship></e>)");
        effects.modules = &modules;
        effects.ships = &ships;
        effects.baseSkills = &skills;
        LinkShipEffects(effects);
    }

    TEffect& AddEffect(TEffectList& list, const char* skill, int code, double value, uint8_t scope,
                       std::vector<const TModule*> affected = {})
    {
        auto e = std::make_unique<TEffect>();
        e->SkillName = skill;
        e->Attribute = static_cast<uint8_t>(code);
        e->Value = value;
        e->Scope = scope;
        e->AffectedModules = std::move(affected);
        list.push_back(std::move(e));
        return *list.back();
    }

    std::unique_ptr<TCharacter> Pilot(std::initializer_list<std::pair<const char*, int>> levels)
    {
        auto c = std::make_unique<TCharacter>(skills, clock);
        for (const auto& [name, level] : levels) {
            const TBaseSkill* b = skills.FindSkill(name);
            c->skills.AddSkill(name, SkillPointsForLevel(level, b->rank));
        }
        return c;
    }

    const TModule* M(const char* name) { return modules.Find(name); }
    const TShip* Frig() { return ships.FindByName("Frig"); }

    ManualClock clock{45000.0};
    TBaseSkillSet skills;
    TModuleList modules;
    TShipList ships;
    TEffects effects;
    TFit fit;
};

} // namespace kh::test

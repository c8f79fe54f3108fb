#include "common/file_io.h"
#include "data/master.h"
#include "engine/calc.h"
#include "engine/fit.h"
#include "engine/fit_history.h"
#include "engine/setup_file.h"
#include "engine/simulation.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kh {
namespace {

// A small world: skills, modules, ships and skill effects built in the test.
class World : public ::testing::Test
{
protected:
    World() : fit(&effects, clock)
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

TEST_F(World, CpuSampleOfTheCalculation)
{
    AddEffect(effects.staticModules, "Weapon Upgrades", acCpuNeed, -5, esStaticModules, {M("Chip")});
    AddEffect(effects.staticShip, "Electronics", acCpuOutput, 5, esStaticShip);
    auto pilot = Pilot({{"Weapon Upgrades", 4}, {"Electronics", 5}});
    fit.SetCharacter(pilot.get());
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip"));
    const TFittedShip& s = fit.DisplayShip();
    EXPECT_DOUBLE_EQ(s.cpuUsed, 16);
    EXPECT_DOUBLE_EQ(s.cpuOutput, 125);
    TShipLabels l = ShowShip(s, clock);
    EXPECT_EQ(l.cpu, "16/125");
    EXPECT_FALSE(l.cpuOver);
    EXPECT_EQ(s.StaticModuleLog.size(), 1u);
    EXPECT_EQ(s.StaticModuleLog[0].text, "  Weapon Upgrades 4: decreases CPU need of Chip from 20 to 16");
    EXPECT_EQ(s.StaticShipLog[0].text, "  Electronics 5: increased CPU from 100 to 125");
    EXPECT_TRUE(fit.Modified());

    // Switched off, the module counts for nothing.
    fit.SetActive(fit.Slot(kSlotLow, 1), false);
    EXPECT_DOUBLE_EQ(s.cpuUsed, 0);
    // Without a character the raw values combine and the log shows the hint.
    fit.SetCharacter(nullptr);
    fit.SetActive(fit.Slot(kSlotLow, 1), true);
    EXPECT_DOUBLE_EQ(s.cpuUsed, 20);
    EXPECT_DOUBLE_EQ(s.cpuOutput, 100);
    EXPECT_EQ(ShowEffectLog(s, nullptr, 1),
              "\n" + std::string(kNoCharacterEffects) + "\n\n" + std::string(kImportHint) + "\n");
    EXPECT_EQ(ShowEffectLog(s, nullptr, 3), "\n" + std::string(kNoCharacterEffects) + "\n");
}

TEST_F(World, StackedMembranesTargetRangeAndRedPower)
{
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Membrane"));
    fit.SetModule(fit.Slot(kSlotLow, 2), M("Membrane"));
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Booster"));
    fit.SetModule(fit.Slot(kSlotHigh, 1), M("Blaster"));
    fit.SetModule(fit.Slot(kSlotMedium, 2), M("Battery"));
    const TFittedShip& s = fit.DisplayShip();
    TShipLabels l = ShowShip(s, clock);
    EXPECT_EQ(l.armorEm, "69.18 %");
    EXPECT_NEAR(s.ResonanceNow(rkArmorEm), 1 - 0.5 * 0.616423, 1e-6);
    EXPECT_EQ(s.maxTargetRange, 24000); // the booster's 20 %; it is active, so it is no resistance
    EXPECT_EQ(l.power, "27.1/50");
    // Unset ship values stay unset through the module steps.
    EXPECT_TRUE(IsUnset(s.capacitorCapacity));
    EXPECT_EQ(s.turretSlotsLeft, 0);

    // Two blasters (25.13 each) and a membrane (1) need 51.26 of 50; a module giving back 1 leaves
    // 50.26, still over: the label reads 50.3/50 and is red.
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Blaster")); // fitting rules are the view's; the file trusts
    fit.SetModule(fit.Slot(kSlotLow, 2), nullptr);
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Membrane"));
    TModule giver;
    giver.typeName = "Giver";
    giver.power = -1;
    giver.typeSlot = kSlotMedium;
    fit.SetModule(fit.Slot(kSlotMedium, 3), &giver);
    l = ShowShip(s, clock);
    EXPECT_NEAR(s.powerUsed, 50.26, 1e-9);
    EXPECT_EQ(l.power, "50.3/50");
    EXPECT_TRUE(l.powerOver);
}

TEST_F(World, PowerLabelOverOutput)
{
    TFittedShip s(clock.Now());
    s.powerOutput = 50;
    s.powerUsed = 50.26;
    s.cpuOutput = 10;
    TShipLabels l = ShowShip(s, clock);
    EXPECT_EQ(l.power, "50.3/50");
    EXPECT_TRUE(l.powerOver);
    EXPECT_EQ(l.powerGaugePos, 0);
    EXPECT_EQ(l.powerGaugeMax, 50);
    EXPECT_EQ(l.powerGaugeText, "0%");
    EXPECT_EQ(l.cpuGaugeText, "100%");
}

TEST_F(World, SlotValuesCycleTimeAndChargeRules)
{
    auto pilot = Pilot({{"Gallente Frigate", 5}});
    fit.SetCharacter(pilot.get());
    fit.SetShip(Frig());
    const TSlot& hi = fit.Slot(kSlotHigh, 1);
    fit.SetModule(hi, M("Blaster"));
    fit.SetCharge(hi, M("Charge S"));
    const TFittedShip& s = fit.DisplayShip();
    // The ship bonus of -10 % per level at level 5 halves the cycle.
    EXPECT_EQ(CycleTime(hi, s), 2000);
    EXPECT_EQ(MaxRange(hi, s), 500);
    EXPECT_EQ(CapacitorNeed(hi, s), 3);
    // The calculation logged the charge and the ship-type lines of the active blaster once each.
    EXPECT_EQ(s.ChargeLog.size(), 2u);
    EXPECT_EQ(s.ChargeLog[0].text, "  Charge S : increased capacitor use of Blaster from 2 to 3");
    EXPECT_EQ(s.ChargeLog[1].text, "  Charge S : decreased range of Blaster from 1000 to 500");
    const std::string rof = "  Gallente Frigate 5: increased rate of fire of Blaster from 4000 to 2000";
    EXPECT_EQ(
        std::count_if(s.ShipTypeLog.begin(), s.ShipTypeLog.end(), [&](const TLogLine& l) { return l.text == rof; }), 1);
    // Reading the values of a switched-off module logs nothing.
    const std::string before = ShowEffectLog(s, pilot.get(), 2);
    fit.SetActive(hi, false);
    const std::string off = ShowEffectLog(s, pilot.get(), 2);
    const TSlotValues values = SlotValues(hi, s);
    EXPECT_EQ(values.cycleTime, 2000);
    EXPECT_EQ(values.capacitorNeed, 3);
    EXPECT_EQ(ShowEffectLog(s, pilot.get(), 2), off);
    EXPECT_EQ(off.find("Charge S"), std::string::npos);
    fit.SetActive(hi, true);
    EXPECT_EQ(ShowEffectLog(s, pilot.get(), 2), before);
    // A blaster with its charge can cycle; without one, or without a module, not.
    EXPECT_TRUE(CanActivate(hi, s));
    fit.SetModule(fit.Slot(kSlotHigh, 2), M("Blaster"));
    EXPECT_FALSE(CanActivate(fit.Slot(kSlotHigh, 2), s));
    TSlot bare;
    EXPECT_TRUE(IsUnset(CycleTime(bare, s)));
    EXPECT_FALSE(CanActivate(bare, s));
    // The property list shows modified values but writes no log.
    const size_t logged = s.ChargeLog.size() + s.ShipTypeLog.size();
    auto rows = ShowModuleProperties(M("Blaster"), pilot.get(), &hi, s);
    EXPECT_EQ(s.ChargeLog.size() + s.ShipTypeLog.size(), logged);
    bool found = false;
    for (const auto& r : rows)
        if (r.name == "speed*" && r.value == "2000")
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(World, MendedEffectRules)
{
    auto pilot = Pilot({{"Gallente Frigate", 5}, {"Long Range Targeting", 4}});
    // A percent armor resistance bonus of 5 % at level 5 adds 25 %, not 1.25 %.
    TFittedShip s(clock.Now());
    s.Assign(Frig());
    ApplyShipTypeEffects(&effects, pilot.get(), s);
    EXPECT_DOUBLE_EQ(s.PenaltyList(rkArmorEm).Item(0).Value, 0.25);
    EXPECT_EQ(s.PenaltyList(rkArmorEm).Count(), 1u);
    // The "cpu" effect with an unreadable value changes nothing.
    EXPECT_EQ(s.cpuOutput, 100);
    // Level 0 adds no modifier.
    auto rookie = Pilot({{"Gallente Frigate", 0}});
    TFittedShip r(clock.Now());
    r.Assign(Frig());
    ApplyShipTypeEffects(&effects, rookie.get(), r);
    EXPECT_EQ(r.PenaltyList(rkArmorEm).Count(), 0u);
    // A module-level max target range line names the module and both values.
    AddEffect(effects.staticModules, "Long Range Targeting", acMaxTargetRange, 5, esStaticModules, {M("Booster")});
    fit.SetCharacter(pilot.get());
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Booster"));
    ASSERT_EQ(fit.DisplayShip().StaticModuleLog.size(), 1u);
    EXPECT_EQ(fit.DisplayShip().StaticModuleLog[0].text,
              "  Long Range Targeting 4: increased max target range multiplier of Booster from 1.2 to 1.44");
}

TEST_F(World, SlotRules)
{
    fit.SetShip(Frig());
    EXPECT_TRUE(fit.Slot(kSlotHigh, 3).Enabled);
    EXPECT_FALSE(fit.Slot(kSlotHigh, 4).Enabled);
    EXPECT_TRUE(fit.Slot(kSlotMedium, 8).Enabled); // ten medium slots open eight
    EXPECT_FALSE(fit.InstallInFirstFreeSlot(M("Nowhere")));
    EXPECT_TRUE(fit.InstallInFirstFreeSlot(M("Blaster")));
    EXPECT_EQ(fit.Slot(kSlotHigh, 1).Module, M("Blaster"));
    // The one turret hardpoint is taken.
    EXPECT_FALSE(fit.InstallInFirstFreeSlot(M("Railgun")));
    const TDrag railgun{.source = TDragSource::ModuleBrowser, .module = M("Railgun")};
    EXPECT_FALSE(fit.AcceptsDropOnSlot(fit.Slot(kSlotHigh, 2), railgun));
    fit.SetActive(fit.Slot(kSlotHigh, 1), false);
    EXPECT_TRUE(fit.AcceptsDropOnSlot(fit.Slot(kSlotHigh, 2), railgun));
    EXPECT_FALSE(fit.AcceptsDropOnSlot(fit.Slot(kSlotMedium, 2), railgun)); // wrong row
    EXPECT_FALSE(fit.AcceptsDropOnSlot(fit.Slot(kSlotHigh, 5), railgun));   // closed
    EXPECT_TRUE(fit.DropOnSlot(fit.Slot(kSlotHigh, 2), railgun));
    EXPECT_EQ(fit.Slot(kSlotHigh, 2).Module, M("Railgun"));
    EXPECT_TRUE(fit.Slot(kSlotHigh, 2).Active);

    // Charges: matching group and size only, onto a module, from the ammunition browser.
    const TSlot& hi1 = fit.Slot(kSlotHigh, 1);
    EXPECT_FALSE(fit.AcceptsDropOnSlot(hi1, {.source = TDragSource::AmmoBrowser, .charge = M("Charge M")}));
    const TDrag chargeS{.source = TDragSource::AmmoBrowser, .charge = M("Charge S")};
    EXPECT_FALSE(fit.AcceptsDropOnSlot(hi1, {.source = TDragSource::ModuleBrowser, .charge = M("Charge S")}));
    EXPECT_TRUE(fit.AcceptsDropOnSlot(hi1, chargeS));
    EXPECT_TRUE(fit.DropOnSlot(hi1, chargeS));
    EXPECT_EQ(hi1.Charge, M("Charge S"));
    EXPECT_TRUE(HasCharges(hi1.Module));
    fit.SetModule(hi1, M("Railgun")); // a new module unloads the charge
    EXPECT_EQ(hi1.Charge, nullptr);

    // A module dragged from one slot to another moves; off the slots it goes away.
    fit.SetModule(fit.Slot(kSlotMedium, 1), M("Booster"));
    const TSlot& medium3 = fit.Slot(kSlotMedium, 3);
    EXPECT_TRUE(fit.DropOnSlot(
        medium3, {.source = TDragSource::SlotPicture, .module = M("Booster"), .fromSlot = &fit.Slot(kSlotMedium, 1)}));
    EXPECT_EQ(medium3.Module, M("Booster"));
    EXPECT_EQ(fit.Slot(kSlotMedium, 1).Module, nullptr);
    const TDrag offTheSlots{.source = TDragSource::SlotPicture, .module = M("Booster"), .fromSlot = &medium3};
    EXPECT_TRUE(fit.AcceptsDropOnBackground(offTheSlots));
    EXPECT_FALSE(fit.AcceptsDropOnBackground({.source = TDragSource::SlotPicture, .module = M("Booster")}));
    fit.DropOnBackground(offTheSlots);
    EXPECT_EQ(medium3.Module, nullptr);
    // Dropped onto a closed slot, a dragged module is removed as well (and fills nothing).
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip"));
    const TDrag chip{.source = TDragSource::SlotPicture, .module = M("Chip"), .fromSlot = &fit.Slot(kSlotLow, 1)};
    EXPECT_TRUE(fit.AcceptsDropOnSlot(fit.Slot(kSlotLow, 3), chip));
    EXPECT_FALSE(fit.DropOnSlot(fit.Slot(kSlotLow, 3), chip));
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
    EXPECT_EQ(fit.Slot(kSlotLow, 3).Module, nullptr);
    // While simulating nothing is accepted.
    TSimulation sim(fit);
    ASSERT_TRUE(sim.StartSimulation());
    EXPECT_FALSE(
        fit.AcceptsDropOnSlot(fit.Slot(kSlotLow, 1), {.source = TDragSource::ModuleBrowser, .module = M("Chip")}));
    const TDrag other{.source = TDragSource::ShipBrowser, .ship = ships.FindByName("Other")};
    EXPECT_FALSE(fit.AcceptsDropOnBackground(other));
    sim.StopSimulation();
    fit.DropOnBackground(other);
    EXPECT_EQ(fit.ActiveShip(), ships.FindByName("Other"));
}

// Every listener hears each change once: a slot change names its slot and comes after the
// calculation; a character change recalculates; a batch of changes on one slot still names it.
TEST_F(World, ListenersHearEachChangeOnce)
{
    fit.SetShip(Frig());
    std::vector<TFitChange> first, second;
    const int a = fit.listeners.Add([&](const TFitChange& c) { first.push_back(c); });
    fit.listeners.Add([&](const TFitChange& c) {
        second.push_back(c);
        EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, fit.Slot(kSlotLow, 1).Active ? 20 : 0); // computed before
    });
    fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].slot, &fit.Slot(kSlotLow, 1));
    EXPECT_TRUE(first[0].recalculated);
    EXPECT_FALSE(first[0].shipChanged);
    EXPECT_EQ(second.size(), 1u);

    AddEffect(effects.staticShip, "Electronics", acCpuOutput, 5, esStaticShip);
    auto pilot = Pilot({{"Electronics", 5}});
    fit.SetCharacter(pilot.get());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(first[1].recalculated);
    EXPECT_FALSE(first[1].slotsChanged);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuOutput, 125);

    {
        TFit::TBatch batch(fit);
        fit.SetModule(fit.Slot(kSlotHigh, 1), M("Blaster"));
        fit.SetCharge(fit.Slot(kSlotHigh, 1), M("Charge S"));
        fit.SetAutoRepeat(fit.Slot(kSlotHigh, 1), true);
        EXPECT_EQ(first.size(), 2u); // nothing until the batch ends
    }
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].slot, &fit.Slot(kSlotHigh, 1));
    EXPECT_TRUE(first[2].recalculated);

    fit.listeners.Remove(a);
    fit.SetActive(fit.Slot(kSlotLow, 1), false);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(second.size(), 4u);
}

// Undo and redo: each action is one step, a restored fit is computed and marked modified again,
// and an action that changes nothing leaves no step.
TEST_F(World, UndoAndRedoStepThroughActions)
{
    TFitHistory history(fit);
    int changes = 0;
    history.onChanged = [&] { ++changes; };
    EXPECT_FALSE(history.CanUndo());
    history.Run([&] { fit.SetShip(Frig()); });
    history.Run([&] {
        fit.SetModule(fit.Slot(kSlotHigh, 1), M("Blaster"));
        fit.SetCharge(fit.Slot(kSlotHigh, 1), M("Charge S"));
    });
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 1), M("Chip")); });
    history.Run([&] { fit.SetActive(fit.Slot(kSlotLow, 1), true); }); // no change: no step
    EXPECT_EQ(changes, 3);
    const TFitState full = fit.State();
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, 20);

    history.Undo();
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, 0);
    EXPECT_TRUE(fit.Modified());
    history.Undo();
    EXPECT_EQ(fit.Slot(kSlotHigh, 1).Module, nullptr);
    EXPECT_EQ(fit.Slot(kSlotHigh, 1).Charge, nullptr);
    history.Undo();
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    EXPECT_FALSE(fit.Slot(kSlotHigh, 1).Enabled);
    EXPECT_FALSE(history.CanUndo());
    history.Undo(); // nothing left: nothing happens

    history.Redo();
    history.Redo();
    history.Redo();
    EXPECT_EQ(fit.State(), full);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().cpuUsed, 20);
    EXPECT_FALSE(history.CanRedo());

    // A new action after an undo drops what could have been redone.
    history.Undo();
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 2), M("Chip")); });
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
    EXPECT_EQ(fit.Slot(kSlotLow, 2).Module, M("Chip"));
    // A ship change undone brings the whole fit back in one notification.
    history.Run([&] { fit.SetShip(ships.FindByName("Other")); });
    int notifications = 0;
    fit.listeners.Add([&](const TFitChange& c) {
        ++notifications;
        EXPECT_TRUE(c.shipChanged && c.slotsChanged && c.recalculated);
    });
    history.Undo();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(fit.Slot(kSlotLow, 2).Module, M("Chip"));
}

TEST_F(World, SaveQuestion)
{
    int asked = 0;
    TSaveAnswer answer = TSaveAnswer::Cancel;
    fit.AskSave = [&] {
        ++asked;
        return answer;
    };
    fit.SetShip(Frig());
    EXPECT_EQ(asked, 0);
    fit.InstallInFirstFreeSlot(M("Chip"));
    EXPECT_FALSE(fit.SetShip(nullptr)); // Cancel leaves everything as it was
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fit.ActiveShip(), Frig());
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, M("Chip"));
    answer = TSaveAnswer::No;
    EXPECT_TRUE(fit.SetShip(nullptr));
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    EXPECT_FALSE(fit.Slot(kSlotLow, 1).Enabled);
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
}

// The save question follows what was last saved or loaded: a set-up applied from elsewhere (a
// pasted fit), a change, and an undo back past the save all ask; undoing back to the saved fit
// does not.
TEST_F(World, UnsavedChangesFollowTheLastSave)
{
    int asked = 0;
    fit.AskSave = [&] {
        ++asked;
        return TSaveAnswer::Cancel;
    };
    TFitHistory history(fit);
    TShipSetup pasted;
    pasted.ShipID = Frig()->typeID;
    pasted.Slots.push_back({.SlotType = kSlotLow, .SlotNr = 1, .IsActive = true, .ModuleID = M("Chip")->typeID});
    history.Run([&] { ApplySetup(fit, pasted, ships, modules); });
    EXPECT_TRUE(fit.Modified());
    EXPECT_FALSE(fit.SetShip(nullptr));
    EXPECT_EQ(asked, 1);

    test::TempDir dir;
    ASSERT_TRUE(SaveSetupFile(fit, dir / "fit.xml"));
    EXPECT_FALSE(fit.Modified());
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 2), M("Chip")); });
    EXPECT_TRUE(fit.Modified());
    history.Undo(); // back to the saved fit
    EXPECT_FALSE(fit.Modified());
    history.Redo();
    ASSERT_TRUE(SaveSetupFile(fit, dir / "fit.xml"));
    history.Undo(); // past the save
    EXPECT_TRUE(fit.Modified());
    history.Redo();
    EXPECT_FALSE(fit.Modified());
    history.Run([&] { fit.SetAutoRepeat(fit.Slot(kSlotLow, 1), true); });
    EXPECT_TRUE(fit.Modified());
    EXPECT_FALSE(fit.SetShip(nullptr));
    EXPECT_EQ(asked, 2);
}

TEST_F(World, SetupFilesRoundTrip)
{
    fit.SetShip(Frig());
    const TSlot& hi1 = fit.Slot(kSlotHigh, 1);
    fit.SetModule(hi1, M("Blaster"));
    fit.SetCharge(hi1, M("Charge S"));
    fit.SetAutoRepeat(hi1, true);
    fit.SetModule(fit.Slot(kSlotLow, 2), M("Chip"));
    fit.SetActive(fit.Slot(kSlotLow, 2), false);
    const std::string text = SetupFileText(fit);
    EXPECT_EQ(text.rfind("<!-- ship configuration data -->\r\n<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n"
                         "<shipTemplate>\r\n  <shipID>100</shipID>\r\n  <slot>\r\n",
                         0),
              0u);
    EXPECT_NE(text.find("  <slot>\r\n    <slotType>0</slotType>\r\n    <slotNr>1</slotNr>\r\n    <slotActive>1"
                        "</slotActive>\r\n    <slotModule>4</slotModule>\r\n    <slotAutoRepeat>1</slotAutoRepeat>"
                        "\r\n    <slotCharge>6</slotCharge>\r\n  </slot>\r\n  <slot>\r\n    <slotType>0</slotType>"
                        "\r\n    <slotNr>2</slotNr>\r\n    <slotActive>0</slotActive>\r\n  </slot>\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("  <description></description>\r\n</shipTemplate>\r\n<!-- generated by Keelhaven v"),
              std::string::npos);

    test::TempDir dir;
    ASSERT_TRUE(SaveSetupFile(fit, dir / "fit.xml"));
    EXPECT_FALSE(fit.Modified());
    TFit other(&effects, clock);
    std::vector<TFitChange> changes;
    other.listeners.Add([&](const TFitChange& c) { changes.push_back(c); });
    TLoadSetupResult r = LoadSetupFile(other, dir / "fit.xml", ships, modules);
    // Applying the whole set-up is one change: one calculation, one notification.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].shipChanged);
    EXPECT_TRUE(changes[0].slotsChanged);
    EXPECT_TRUE(changes[0].recalculated);
    EXPECT_EQ(changes[0].slot, nullptr);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(other.ActiveShip(), Frig());
    for (int t = 0; t < kSlotRows; ++t) {
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            const TSlot& a = fit.Slot(t, n);
            const TSlot& b = other.Slot(t, n);
            EXPECT_EQ(a.Enabled, b.Enabled);
            EXPECT_EQ(a.Module, b.Module);
            EXPECT_EQ(a.Charge, b.Charge);
            EXPECT_EQ(a.Active, b.Active);
            EXPECT_EQ(a.AutoRepeat, b.AutoRepeat);
        }
    }
    EXPECT_FALSE(other.Modified()); // loaded from a file
    EXPECT_EQ(SetupFileText(other), text);
}

TEST_F(World, SetupFileEdgeCases)
{
    test::TempDir dir;
    // Records for closed or impossible slots are skipped; "true" is not "1"; no charge is ID 0.
    auto file = dir.Write("odd.xml", "<shipTemplate><shipID>100</shipID>"
                                     "<slot><slotType>0</slotType><slotNr>5</slotNr><slotActive>1</slotActive>"
                                     "<slotModule>4</slotModule></slot>"
                                     "<slot><slotType>7</slotType><slotNr>1</slotNr><slotModule>4</slotModule></slot>"
                                     "<slot><slotType>2</slotType><slotNr>1</slotNr><slotActive>true</slotActive>"
                                     "<slotModule>1</slotModule></slot>"
                                     "<slot><slotType>2</slotType><slotNr>2</slotNr><slotActive>1</slotActive>"
                                     "<slotModule>999</slotModule><slotCharge>x</slotCharge></slot>"
                                     "</shipTemplate>");
    TSTProcessor reader;
    ASSERT_EQ(reader.ReadSetup(file), 0);
    ASSERT_EQ(reader.setup->Slots.size(), 4u);
    EXPECT_EQ(reader.setup->Slots[2].ChargeID, 0);
    EXPECT_FALSE(reader.setup->Slots[2].IsActive);
    EXPECT_EQ(reader.setup->Slots[3].ChargeID, -1);
    EXPECT_EQ(reader.setup->Parent, 10);
    ApplySetup(fit, *reader.setup, ships, modules);
    EXPECT_EQ(fit.Slot(kSlotHigh, 5).Module, nullptr);
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, M("Chip"));
    EXPECT_FALSE(fit.Slot(kSlotLow, 1).Active);
    EXPECT_EQ(fit.Slot(kSlotLow, 2).Module, nullptr);
    EXPECT_DOUBLE_EQ(fit.DisplayShip().turretSlotsLeft, 1);

    // An unknown ship closes everything. A missing file, or one so damaged that it names no ship,
    // leaves the fit as it was instead of clearing it.
    auto unknown = dir.Write("unknown.xml", "<shipTemplate><shipID>42</shipID></shipTemplate>");
    LoadSetupFile(fit, unknown, ships, modules);
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    EXPECT_FALSE(fit.Slot(kSlotHigh, 1).Enabled);
    fit.SetShip(Frig());
    fit.SetModule(fit.Slot(kSlotLow, 2), M("Chip"));
    const TFitState kept = fit.State();
    TLoadSetupResult missing = LoadSetupFile(fit, dir / "missing.xml", ships, modules);
    EXPECT_EQ(missing.code, kResultFileMissing);
    EXPECT_FALSE(missing.applied);
    EXPECT_EQ(fit.State(), kept);
    auto garbage = dir.Write("garbage.xml", "this is <not a set-up");
    TLoadSetupResult damaged = LoadSetupFile(fit, garbage, ships, modules);
    EXPECT_FALSE(damaged.complete);
    EXPECT_FALSE(damaged.applied);
    EXPECT_EQ(fit.State(), kept);

    // A truncated file applies what was read before the fault.
    auto truncated = dir.Write("cut.xml", "<shipTemplate><shipID>100</shipID><slot><slotType>2</slotType>"
                                          "<slotNr>1</slotNr><slotActive>1</slotActive><slotModule>1</slotModule>"
                                          "</slot><slot><slotTy");
    TLoadSetupResult r = LoadSetupFile(fit, truncated, ships, modules);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, M("Chip"));
}

TEST(SetupLibraryFiles, CategoriesAndLinksReachTheirCallbacks)
{
    TSTProcessor reader;
    std::vector<std::string> seen;
    reader.OnCategory = [&](std::unique_ptr<TCategory> c) {
        seen.push_back("cat " + c->Name + " " + std::to_string(c->ID));
    };
    reader.OnWebLink = [&](std::unique_ptr<TURL> u) {
        seen.push_back("web " + u->Name + " " + u->Url + " " + std::to_string(u->Parent));
    };
    reader.OnExternalLink = [&](std::unique_ptr<TExternalLink> u) { seen.push_back("ext " + u->Name); };
    reader.ReadSetupText("<library><libraryCategories><name>PvP</name><id>11</id><name>PvE</name><id>x</id>"
                         "</libraryCategories><webLinks><name>A</name><url>http://a</url><name>B</name>"
                         "<parent>3</parent><name>C</name></webLinks><externalLinks><name>E</name>"
                         "</externalLinks></library>");
    EXPECT_EQ(seen, (std::vector<std::string>{"cat PvP 11", "web A http://a 20", "web B  3", "cat PvE -2147483647",
                                              "web C  20", "ext E"}));
}

} // namespace
} // namespace kh

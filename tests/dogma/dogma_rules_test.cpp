#include "dogma/dogma_data.h"
#include "dogma/dogma_fit.h"
#include "dogma/dogma_stats.h"

#include "support/temp_dir.h"
#include "table_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace kh {
namespace {

using test::TableWriter;

// Attribute IDs of the small world below (the real ones where the engine knows them).
constexpr uint16_t kCpu = 50, kCpuLoad = 49, kSkillLevel = 280, kMass = 4, kVelocity = 37;
constexpr uint16_t kStackable = 1000, kPenalised = 1001, kBonus = 1002, kCapped = 1003, kCap = 1004, kDamage = 1005;
constexpr uint8_t kSelf = 0, kShip = 1, kChar = 2, kOther = 3;
constexpr uint8_t kItem = 0, kLocGroup = 2, kLocSkill = 3, kOwnerSkill = 4;
constexpr uint32_t kShipType = 10, kModuleA = 20, kModuleB = 21, kCharge = 30, kDrone = 40, kSkill = 50,
                   kCharacter = 1373;
constexpr uint32_t kWeaponGroup = 200;

class DogmaRules : public ::testing::Test
{
protected:
    DogmaRules()
    {
        // id, default, flags (1 stackable), capping attribute, name
        w.attributes = {{kMass, 0, 0, 0, "mass"},
                        {kVelocity, 0, 0, 0, "maxVelocity"},
                        {kCpuLoad, 0, 1, 0, "cpuLoad"},
                        {kCpu, 0, 1, 0, "cpu"},
                        {182, 0, 1, 0, "requiredSkill1"},
                        {277, 0, 1, 0, "requiredSkill1Level"},
                        {kSkillLevel, 0, 1, 0, "skillLevel"},
                        {kStackable, 10, 1, 0, "stackable"},
                        {kPenalised, 100, 0, 0, "penalised"},
                        {kBonus, 0, 1, 0, "bonus"},
                        {kCapped, 0, 1, kCap, "capped"},
                        {kCap, 0, 1, 0, "cap"},
                        {kDamage, 0, 1, 0, "damage"}};
        w.groups = {{1, 1, "Character"}, {2, 6, "Frigate"},  {200, 7, "Weapon"}, {201, 7, "Other"},
                    {300, 8, "Ammo"},    {400, 18, "Drone"}, {500, 16, "Skill"}};
    }

    void Load()
    {
        std::string why;
        ASSERT_TRUE(data.Read(w.Bytes(), &why)) << why;
    }
    double V(const TDogmaFit& fit, uint32_t item, uint16_t attributeID)
    {
        return fit.Value(item, data.Attribute(attributeID));
    }

    TableWriter w;
    TDogmaData data;
};

// Every operation in the game's order: pre-assign, pre-multiply, pre-divide, add, subtract,
// post-multiply, post-divide, post-percent; post-assign last of all.
TEST_F(DogmaRules, OperationsApplyInTheGamesOrder)
{
    // One effect per operation, each on the ship's stackable attribute by the module's "bonus".
    const double amounts[] = {7, 2, 4, 10, 3, 3, 2, 50};
    for (int op = -1; op <= 6; ++op)
        w.effects.push_back(
            {static_cast<uint16_t>(100 + op + 1), 0, {{kShip, kItem, kStackable, kBonus, static_cast<int8_t>(op)}}});
    w.types = {{kCharacter, 1, 1, "Character", {}, {}}, {kShipType, 2, 6, "Ship", {{kStackable, 10}}, {}}};
    for (int op = -1; op <= 6; ++op)
        w.types.push_back({static_cast<uint32_t>(60 + op + 1),
                           201,
                           7,
                           "Op" + std::to_string(op),
                           {{kBonus, amounts[op + 1]}},
                           {static_cast<uint16_t>(100 + op + 1)}});
    Load();
    TDogmaFitInput in;
    in.shipTypeID = kShipType;
    for (int op = -1; op <= 6; ++op)
        in.modules.push_back({static_cast<uint32_t>(60 + op + 1), 0, TModuleState::Online, TRack::Low});
    const TDogmaFit fit(data, in);
    // 7 (assigned) × 2 / 4 + 10 − 3 = 10.5; × 3 / 2 × 1.5 = 23.625
    EXPECT_DOUBLE_EQ(V(fit, fit.ShipItem(), kStackable), 23.625);
    EXPECT_EQ(fit.Explain(fit.ShipItem(), data.Attribute(kStackable)).size(), 8u);

    // A post-assignment overrides everything before it.
    w.effects.push_back({200, 0, {{kShip, kItem, kStackable, kBonus, 7}}});
    w.types.push_back({70, 201, 7, "Assign", {{kBonus, 42}}, {200}});
    Load();
    in.modules.push_back({70, 0, TModuleState::Online, TRack::Low});
    EXPECT_DOUBLE_EQ(V(TDogmaFit(data, in), 1, kStackable), 42);
}

// The stacking penalty: on an attribute that does not stack, the modules' bonuses count 100 %,
// 86.9 %, 57.1 %, 28.3 %, strongest first, maluses in a chain of their own; skills, the ship and
// charges are exempt; a stackable attribute takes every bonus whole.
TEST_F(DogmaRules, StackingPenalty)
{
    w.effects = {{1, 0, {{kShip, kItem, kPenalised, kBonus, 6}}},  // post-percent on the ship
                 {2, 0, {{kShip, kItem, kStackable, kBonus, 6}}},  // the same on a stackable attribute
                 {3, 0, {{kShip, kItem, kPenalised, kBonus, 4}}}}; // post-multiply, by a skill: exempt
    w.types = {{kCharacter, 1, 1, "Character", {}, {}},
               {kShipType, 2, 6, "Ship", {{kPenalised, 100}, {kStackable, 100}}, {}},
               {kModuleA, 201, 7, "Ten", {{kBonus, 10}}, {1, 2}},
               {kModuleB, 201, 7, "Twenty", {{kBonus, 20}}, {1, 2}},
               {22, 201, 7, "Minus", {{kBonus, -30}}, {1}},
               {kSkill, 500, 16, "Skill", {{kBonus, 1.05}}, {3}}};
    Load();
    TDogmaFitInput in;
    in.shipTypeID = kShipType;
    in.modules = {{kModuleA, 0, TModuleState::Online, TRack::Low},
                  {kModuleA, 0, TModuleState::Online, TRack::Low},
                  {kModuleB, 0, TModuleState::Online, TRack::Low},
                  {22, 0, TModuleState::Online, TRack::Low}};
    in.skills = {{kSkill, 5}};
    const TDogmaFit fit(data, in);
    const double e1 = std::exp(-std::pow(1 / 2.67, 2)), e2 = std::exp(-std::pow(2 / 2.67, 2));
    EXPECT_NEAR(e1, 0.869, 5e-4);
    EXPECT_NEAR(e2, 0.571, 5e-4);
    const double expected = 100 * 1.05 * 1.2 * (1 + 0.1 * e1) * (1 + 0.1 * e2) * 0.7;
    EXPECT_NEAR(V(fit, fit.ShipItem(), kPenalised), expected, 1e-9);
    EXPECT_NEAR(V(fit, fit.ShipItem(), kStackable), 100 * 1.1 * 1.1 * 1.2, 1e-9);
    // The record names each modifier's place in its chain and its efficiency.
    int penalised = 0;
    for (const TModifierRecord& r : fit.Explain(fit.ShipItem(), data.Attribute(kPenalised))) {
        if (!r.penalized)
            continue;
        ++penalised;
        if (r.value == 1.1) {
            EXPECT_TRUE(r.position == 1 || r.position == 2);
        }
        if (r.value < 1) {
            EXPECT_EQ(r.position, 0); // a chain of its own
        }
    }
    EXPECT_EQ(penalised, 4);

    // The same as the lines the effect page shows.
    const std::vector<std::string> lines = ExplainLines(fit, fit.ShipItem(), data.Attribute(kPenalised));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "penalised of Ship: 100 -> 101.3356");
    EXPECT_EQ(lines[1], "  base 100");
    EXPECT_EQ(lines[2], "  Skill (effect3): x 1.05");
    EXPECT_EQ(lines[3], "  Twenty (effect1): x 1.2 (stacking 1st, 100 %)");
    EXPECT_EQ(lines[4], "  Ten (effect1): x 1.1 (stacking 2nd, 86.912 %)");
    EXPECT_EQ(lines[6], "  Minus (effect1): x 0.7 (stacking 1st, 100 %)");
    // And in the page's columns: an attribute the game does not name keeps its internal name and
    // raw numbers; each modifier by its source, its effect's name the detail.
    const std::vector<TExplainRow> rows = ExplainRows(fit, fit.ShipItem(), data.Attribute(kPenalised));
    ASSERT_EQ(rows.size(), lines.size());
    EXPECT_EQ(rows[0].caption, "penalised");
    EXPECT_EQ(rows[0].value, "100 \u2192 101.3356");
    EXPECT_EQ(rows[0].detail, "penalised");
    EXPECT_EQ(rows[1].caption, "base");
    EXPECT_EQ(rows[1].level, 1);
    EXPECT_EQ(rows[4].caption, "Ten");
    EXPECT_EQ(rows[4].value, "x 1.1 (stacking 2nd, 86.912 %)");
    EXPECT_EQ(rows[4].detail, "effect1");
}

// Who a modifier reaches: the item itself, the ship, the modules of a group, the items that
// require a skill, the charges and drones the pilot owns, a module's charge and a charge's module.
TEST_F(DogmaRules, Domains)
{
    w.effects = {{1, 0, {{kShip, kLocGroup, kDamage, kBonus, 2, static_cast<int32_t>(kWeaponGroup)}}},
                 {2, 0, {{kShip, kLocSkill, kStackable, kBonus, 2, -1}}}, // modules needing this skill
                 {3, 0, {{kChar, kOwnerSkill, kDamage, kBonus, 4, static_cast<int32_t>(kSkill)}}},
                 {4, 0, {{kOther, kItem, kDamage, kBonus, 4}}},     // a charge's module
                 {5, 0, {{kSelf, kItem, kBonus, kSkillLevel, 0}}}}; // a skill's bonus by its level
    w.types = {{kCharacter, 1, 1, "Character", {}, {}},
               {kShipType, 2, 6, "Ship", {}, {}},
               {kModuleA, kWeaponGroup, 7, "Gun", {{kDamage, 10}, {182, kSkill}, {277, 1}}, {}},
               {kModuleB, 201, 7, "Booster", {{kBonus, 5}}, {1}},
               {kCharge, 300, 8, "Ammo", {{kDamage, 100}, {kBonus, 3}, {182, kSkill}}, {4}},
               {kDrone, 400, 18, "Drone", {{kDamage, 50}, {182, kSkill}}, {}},
               {kSkill, 500, 16, "Skill", {{kBonus, 2}}, {2, 3, 5}}};
    Load();
    TDogmaFitInput in;
    in.shipTypeID = kShipType;
    in.skills = {{kSkill, 4}};
    in.modules = {{kModuleA, kCharge, TModuleState::Active, TRack::High},
                  {kModuleB, 0, TModuleState::Online, TRack::Low}};
    in.drones = {{kDrone, 2, 1}};
    const TDogmaFit fit(data, in);
    const auto gun = static_cast<uint32_t>(fit.ModuleItem(0));
    const auto ammo = static_cast<uint32_t>(fit.ChargeItem(0));
    const auto drone = static_cast<uint32_t>(fit.DroneItem(0));
    EXPECT_DOUBLE_EQ(V(fit, gun, kDamage), (10 + 5) * 3);  // the group's booster, then its charge
    EXPECT_DOUBLE_EQ(V(fit, gun, kStackable), 10 + 2 * 4); // requires the skill: its bonus × level 4
    EXPECT_DOUBLE_EQ(V(fit, ammo, kDamage), 100 * 8);      // owned, requires the skill
    EXPECT_DOUBLE_EQ(V(fit, drone, kDamage), 50 * 8);      // owned, though not in the ship
    EXPECT_DOUBLE_EQ(V(fit, fit.ShipItem(), kDamage), 0);  // the ship is in no group of modules
    EXPECT_DOUBLE_EQ(V(fit, static_cast<uint32_t>(fit.ModuleItem(1)), kStackable), 10); // requires no skill
}

// A module's state decides which of its effects apply: offline none, online its passive and
// online effects (the online effect though filed as active), active its active ones too; the
// fitting load counts online modules only. A value capped by another attribute stays below it.
TEST_F(DogmaRules, StatesAndCaps)
{
    w.effects = {{16, 1, {}},                                     // online
                 {1, 0, {{kShip, kItem, kStackable, kBonus, 2}}}, // passive
                 {2, 1, {{kShip, kItem, kCapped, kBonus, 2}}}};   // active
    w.types = {{kCharacter, 1, 1, "Character", {}, {}},
               {kShipType, 2, 6, "Ship", {{kCap, 25}}, {}},
               {kModuleA, 201, 7, "Module", {{kBonus, 20}, {kCpu, 15}}, {16, 1, 2}}};
    Load();
    for (auto [state, stackable, capped, load] :
         {std::tuple{TModuleState::Offline, 10.0, 0.0, 0.0}, std::tuple{TModuleState::Online, 30.0, 0.0, 15.0},
          std::tuple{TModuleState::Active, 30.0, 20.0, 15.0}, std::tuple{TModuleState::Overloaded, 30.0, 20.0, 15.0}}) {
        TDogmaFitInput in;
        in.shipTypeID = kShipType;
        in.modules = {{kModuleA, 0, state, TRack::Low}, {kModuleA, 0, state, TRack::Low}};
        const TDogmaFit fit(data, in);
        SCOPED_TRACE(static_cast<int>(state));
        EXPECT_DOUBLE_EQ(V(fit, fit.ShipItem(), kStackable), state == TModuleState::Offline ? 10 : 50);
        EXPECT_DOUBLE_EQ(V(fit, fit.ShipItem(), kCapped), capped == 0 ? 0 : 25); // 40, capped at 25
        EXPECT_DOUBLE_EQ(V(fit, fit.ShipItem(), kCpuLoad), 2 * load);
        (void)stackable;
    }
}

// What a skill set gives every fit is kept between fits, but never handed to a fit of another
// table, even one read into the same place.
TEST_F(DogmaRules, SkillPartsBelongToTheirTable)
{
    w.effects = {{1, 0, {{kShip, kItem, kStackable, kBonus, 2}}}};
    w.types = {{kCharacter, 1, 1, "Character", {}, {}},
               {kShipType, 2, 6, "Ship", {}, {}},
               {kSkill, 500, 16, "Skill", {{kBonus, 1}}, {1}}};
    TDogmaFitInput in;
    in.shipTypeID = kShipType;
    in.skills = {{kSkill, 3}};
    for (double bonus : {1.0, 7.0}) {
        std::get<1>(w.types[2].attributes[0]) = bonus;
        Load();
        const TDogmaFit fit(data, in);
        EXPECT_DOUBLE_EQ(V(fit, fit.ShipItem(), kStackable), 10 + bonus);
    }
}

// A damaged or foreign table is refused with a reason and leaves nothing behind; the fuzzer's
// seed table reads.
TEST_F(DogmaRules, DamagedTablesAreRefused)
{
    const std::string seed = test::ReadAll(std::filesystem::path(KH_FIXTURES_DIR) / "dogma" / "small_table.bin");
    ASSERT_FALSE(seed.empty()) << "missing fixture small_table.bin";
    std::string seedWhy;
    ASSERT_TRUE(data.Read(seed, &seedWhy)) << seedWhy;
    EXPECT_EQ(data.types.size(), 5u);

    w.types = {{kShipType, 2, 6, "Ship", {{kStackable, 1}}, {}}};
    const std::string good = w.Bytes();
    std::string why;
    ASSERT_TRUE(data.Read(good, &why)) << why;
    for (size_t cut : {size_t{3}, size_t{12}, good.size() / 2, good.size() - 1}) {
        EXPECT_FALSE(data.Read(good.substr(0, cut), &why)) << cut;
        EXPECT_TRUE(data.types.empty());
    }
    std::string version = good;
    version[8] = 9;
    EXPECT_FALSE(data.Read(version, &why));
    EXPECT_EQ(why, "a table of the game's rules of version 9, not " + std::to_string(kDogmaFileVersion));
    EXPECT_FALSE(data.Read(good + "x", &why));
    EXPECT_FALSE(data.Read("<xml/>", &why));
    EXPECT_EQ(why, "not a table of the game's rules");
}

// A table of capping attributes in a long chain or a circle is refused when it is read; one whose
// modifiers chain thousands of attributes deep is computed without exhausting the stack (past a
// depth the value is its base value, as for one that depends on itself).
TEST_F(DogmaRules, DeepChainsAreRefusedOrBounded)
{
    w.types = {{kCharacter, 1, 1, "Character", {}, {}}, {kShipType, 2, 6, "Ship", {}, {}}};
    const auto base = w.attributes;
    std::string why;
    for (const int length : {3, 5000}) {
        w.attributes = base;
        for (int i = 0; i < length; ++i)
            w.attributes.push_back(
                {static_cast<uint16_t>(2000 + i), 1, 1, static_cast<uint16_t>(i + 1 < length ? 2001 + i : 0), "link"});
        EXPECT_EQ(data.Read(w.Bytes(), &why), length == 3) << length << ": " << why;
    }
    EXPECT_NE(why.find("capped through a chain of more than 8 attributes"), std::string::npos) << why;
    w.attributes = base;
    w.attributes.push_back({2000, 1, 1, 2001, "a"});
    w.attributes.push_back({2001, 1, 1, 2000, "b"});
    EXPECT_FALSE(data.Read(w.Bytes(), &why));
    EXPECT_NE(why.find("or a circle of them"), std::string::npos) << why;

    // The ship's attribute 2000+i is raised by attribute 2001+i, 20,000 deep.
    constexpr int kDepth = 20000;
    w.attributes = base;
    std::vector<TableWriter::Modifier> chain;
    for (int i = 0; i <= kDepth; ++i)
        w.attributes.push_back({static_cast<uint16_t>(2000 + i), 1, 1, 0, "link"});
    for (int i = 0; i < kDepth; ++i)
        chain.push_back({kSelf, kItem, static_cast<uint16_t>(2000 + i), static_cast<uint16_t>(2001 + i), 2});
    w.effects = {{1, 0, chain}};
    w.types[1].effects = {1};
    Load();
    TDogmaFitInput in;
    in.shipTypeID = kShipType;
    const TDogmaFit fit(data, in);
    const double top = V(fit, fit.ShipItem(), 2000);
    EXPECT_GT(top, 100);
    EXPECT_LE(top, kDepth + 1);
}

// The capacitor run in time: nothing running holds at 100 %; a drain the recharge cannot follow
// lasts until a module can no longer start; a light one settles; a booster gives only when its
// charge fits.
TEST(CapacitorRun, HandComputedCases)
{
    EXPECT_TRUE(RunCapacitor(100, 10000, {}).stable);
    EXPECT_DOUBLE_EQ(RunCapacitor(100, 10000, {}).stablePercent, 100);

    // 10 GJ a second from 100 GJ with (nearly) no recharge: starts at 0 s .. 9 s, none at 10 s.
    const TCapacitorRun empty = RunCapacitor(100, 1e12, {{1000, 10}});
    EXPECT_FALSE(empty.stable);
    EXPECT_NEAR(empty.lastsSeconds, 10, 1e-9);

    // 1 GJ every 10 s against a peak recharge of 2.5 GJ/s: it holds high up.
    const TCapacitorRun light = RunCapacitor(1000, 400000, {{10000, 1}});
    EXPECT_TRUE(light.stable);
    EXPECT_GT(light.stablePercent, 99);

    // The same drain with a booster of 50 GJ a second that waits until its charge fits: it holds,
    // between 40 and 100 GJ.
    const TCapacitorRun boosted = RunCapacitor(100, 1e12, {{1000, 10}, {1000, 0, 50, 0, 0}});
    EXPECT_TRUE(boosted.stable);
    EXPECT_GE(boosted.stablePercent, 40);
    EXPECT_LE(boosted.stablePercent, 100);
    // Its marks: the hair of recharge puts 50 + 50 GJ just over the capacity, so the charge waits
    // for the next drain: the level runs from 90 down to 40 GJ, where the charge goes in.
    EXPECT_NEAR(boosted.lowPercent, 40, 0.01);
    EXPECT_NEAR(boosted.highPercent, 90, 0.01);
    EXPECT_LE(boosted.lowPercent, boosted.stablePercent);
    // The game's formula over the average drain: 0.1 GJ/s against a peak of 2.5 GJ/s settles where
    // 10 c/tau (u - u^2) = 0.1, at u^2; none above the peak.
    const double u = (1 + std::sqrt(1 - 4 * 0.1 * 400 / (10 * 1000))) / 2;
    ASSERT_TRUE(light.formulaPercent);
    EXPECT_NEAR(*light.formulaPercent, u * u * 100, 1e-9);
    EXPECT_NEAR(light.drainPerSecond, 0.1, 1e-12);
    EXPECT_FALSE(FormulaStablePercent(1000, 400000, 6.3)); // the peak: 2.5 c/tau = 6.25 GJ/s
    EXPECT_EQ(FormulaStablePercent(1000, 400000, 0), 100.0);
    // With two charges a load and a long reload it runs dry again.
    EXPECT_FALSE(RunCapacitor(100, 1e12, {{1000, 10}, {1000, 0, 50, 2, 60000}}).stable);
}

} // namespace
} // namespace kh

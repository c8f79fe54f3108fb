// The mechanics the game's data leaves out of its modifiers: each entry of the registry does what
// it states on the real table, and a table that one day describes a mechanic itself gets it once.

#include "dogma/dogma_data.h"
#include "dogma/dogma_fit.h"
#include "dogma/dogma_stats.h"
#include "dogma/game_ids.h"
#include "dogma/mechanics/mechanic.h"
#include "table_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

namespace kh {
namespace {

namespace fs = std::filesystem;

const TDogmaData& GameData()
{
    static const TDogmaData data = [] {
        TDogmaData d;
        std::string why;
        if (!d.Load(fs::path(KH_SOURCE_DIR) / "data-src" / "dogma.bin", &why))
            ADD_FAILURE() << why;
        return d;
    }();
    return data;
}

uint32_t Id(const char* name)
{
    const TDogmaType* t = GameData().TypeByName(name);
    EXPECT_NE(t, nullptr) << name;
    return t ? t->typeID : 0;
}

double Base(const char* type, const char* attribute)
{
    const TDogmaData& d = GameData();
    return d.BaseValue(*d.TypeByName(type), d.AttributeByName(attribute));
}

double Ship(const TDogmaFit& fit, const char* attribute)
{
    return fit.Value(fit.ShipItem(), fit.Data().AttributeByName(attribute));
}

// Whether the fit's modifier of a ship attribute from the mechanic's effect stacks with a penalty.
bool Penalised(const TDogmaFit& fit, const char* attribute, uint16_t effectID)
{
    const uint16_t a = fit.Data().AttributeByName(attribute);
    for (const TAppliedModifier& m : fit.Modifiers())
        if (m.target == fit.ShipItem() && m.attribute == a && m.effect == fit.Data().Effect(effectID))
            return m.penalized;
    ADD_FAILURE() << "no modifier of " << attribute;
    return false;
}

// A fit of no skills: one ship, modules in their states, drones.
TDogmaFit Fit(const char* ship, std::vector<TDogmaFitInput::TModule> modules,
              std::vector<TDogmaFitInput::TDrone> drones = {})
{
    TDogmaFitInput in;
    in.shipTypeID = Id(ship);
    in.allSkills = 0;
    in.modules = std::move(modules);
    in.drones = std::move(drones);
    return TDogmaFit(GameData(), in);
}

// A missile skill at V alone: +5 x its bonus on the damage of the missiles that require it.
void MissileBonus(const char* skill, const char* missile, const char* damage)
{
    const auto fit = [&](int level) {
        TDogmaFitInput in;
        in.shipTypeID = Id("Rifter");
        in.skills = {{Id(skill), level}};
        in.modules = {{Id("Light Missile Launcher II"), Id(missile), TModuleState::Active, TRack::High}};
        return TDogmaFit(GameData(), in);
    };
    const auto trained = fit(5), untrained = fit(0);
    const uint16_t a = GameData().AttributeByName(damage);
    const double bonus = Base(skill, "damageMultiplierBonus");
    EXPECT_GT(bonus, 0);
    EXPECT_GT(untrained.Value(static_cast<uint32_t>(untrained.ChargeItem(0)), a), 0);
    EXPECT_NEAR(trained.Value(static_cast<uint32_t>(trained.ChargeItem(0)), a),
                untrained.Value(static_cast<uint32_t>(untrained.ChargeItem(0)), a) * (1 + 5 * bonus / 100), 1e-9);
}

struct Case
{
    const TMechanic* mechanic;
    std::function<void()> check;
};

TEST(Mechanics, EachDoesWhatItStates)
{
    const Case cases[] = {
        {&kOnlineFittingLoad,
         [] {
             const auto fit = Fit("Rifter", {{Id("Damage Control II"), 0, TModuleState::Online, TRack::Low}});
             EXPECT_DOUBLE_EQ(Ship(fit, "cpuLoad"), Base("Damage Control II", "cpu"));
             EXPECT_DOUBLE_EQ(Ship(fit, "powerLoad"), Base("Damage Control II", "power"));
             const auto off = Fit("Rifter", {{Id("Damage Control II"), 0, TModuleState::Offline, TRack::Low}});
             EXPECT_DOUBLE_EQ(Ship(off, "cpuLoad"), 0);
         }},
        {&kTurretFitted,
         [] {
             const auto fit = Fit("Rifter", {{Id("200mm AutoCannon I"), 0, TModuleState::Offline, TRack::High}});
             EXPECT_DOUBLE_EQ(Ship(fit, "turretSlotsLeft"), Base("Rifter", "turretSlotsLeft") - 1);
         }},
        {&kLauncherFitted,
         [] {
             const auto fit = Fit("Rifter", {{Id("Rocket Launcher I"), 0, TModuleState::Offline, TRack::High}});
             EXPECT_DOUBLE_EQ(Ship(fit, "launcherSlotsLeft"), Base("Rifter", "launcherSlotsLeft") - 1);
         }},
        {&kMicrowarpdrive,
         [] {
             const char* mwd = "5MN Microwarpdrive II";
             const auto fit = Fit("Rifter", {{Id(mwd), 0, TModuleState::Active, TRack::Medium}});
             const double mass = Base("Rifter", "mass") + Base(mwd, "massAddition");
             EXPECT_DOUBLE_EQ(Ship(fit, "mass"), mass);
             EXPECT_NEAR(Ship(fit, "maxVelocity"),
                         Base("Rifter", "maxVelocity") *
                             (1 + Base(mwd, "speedFactor") / 100 * Base(mwd, "speedBoostFactor") / mass),
                         1e-9);
             EXPECT_NEAR(Ship(fit, "signatureRadius"),
                         Base("Rifter", "signatureRadius") * (1 + Base(mwd, "signatureRadiusBonus") / 100), 1e-9);
             EXPECT_FALSE(Penalised(fit, "maxVelocity", 6730));
             EXPECT_TRUE(Penalised(fit, "signatureRadius", 6730));
             // Online only: none of it.
             const auto online = Fit("Rifter", {{Id(mwd), 0, TModuleState::Online, TRack::Medium}});
             EXPECT_DOUBLE_EQ(Ship(online, "mass"), Base("Rifter", "mass"));
         }},
        {&kAfterburner,
         [] {
             const char* ab = "1MN Afterburner II";
             const auto fit = Fit("Rifter", {{Id(ab), 0, TModuleState::Active, TRack::Medium}});
             const double mass = Base("Rifter", "mass") + Base(ab, "massAddition");
             EXPECT_DOUBLE_EQ(Ship(fit, "mass"), mass);
             EXPECT_NEAR(Ship(fit, "maxVelocity"),
                         Base("Rifter", "maxVelocity") *
                             (1 + Base(ab, "speedFactor") / 100 * Base(ab, "speedBoostFactor") / mass),
                         1e-9);
             EXPECT_DOUBLE_EQ(Ship(fit, "signatureRadius"), Base("Rifter", "signatureRadius"));
             EXPECT_FALSE(Penalised(fit, "maxVelocity", 6731));
         }},
        {&kArmorRigDrawback,
         [] {
             const char* rig = "Medium Trimark Armor Pump I";
             const auto fit = Fit("Vexor", {{Id(rig), 0, TModuleState::Online, TRack::Rig}});
             EXPECT_DOUBLE_EQ(Ship(fit, "maxVelocity"), Base("Vexor", "maxVelocity"));
             EXPECT_NEAR(Ship(fit, "agility"), Base("Vexor", "agility") * (1 + Base(rig, "drawback") / 100), 1e-9);
         }},
        {&kRigCalibration,
         [] {
             const char* rig = "Medium Trimark Armor Pump I";
             const auto fit = Fit("Vexor", {{Id(rig), 0, TModuleState::Online, TRack::Rig}});
             EXPECT_DOUBLE_EQ(Ship(fit, "upgradeLoad"), Base(rig, "upgradeCost"));
             // A rig is online whatever its fit asks (offline in a pasted fit, active in a set-up).
             for (const TModuleState asked : {TModuleState::Offline, TModuleState::Active}) {
                 TDogmaFitInput in;
                 in.modules = {{Id(rig), 0, asked, TRack::Rig}};
                 SettleModuleStates(GameData(), in);
                 EXPECT_EQ(in.modules[0].state, TModuleState::Online);
             }
         }},
        {&kDroneBandwidth,
         [] {
             const auto fit = Fit("Vexor", {}, {{Id("Hobgoblin II"), 5, 2}});
             EXPECT_DOUBLE_EQ(Ship(fit, "droneBandwidthLoad"), 2 * Base("Hobgoblin II", "droneBandwidthUsed"));
             const auto docked = Fit("Vexor", {}, {{Id("Hobgoblin II"), 5, 0}});
             EXPECT_DOUBLE_EQ(Ship(docked, "droneBandwidthLoad"), 0);
         }},
        {&kMissileEmDamageBonus, [] { MissileBonus("Light Missiles", "Mjolnir Light Missile", "emDamage"); }},
        {&kMissileThermalDamageBonus, [] { MissileBonus("Light Missiles", "Inferno Light Missile", "thermalDamage"); }},
        {&kMissileKineticDamageBonus, [] { MissileBonus("Light Missiles", "Scourge Light Missile", "kineticDamage"); }},
        {&kMissileExplosiveDamageBonus,
         [] { MissileBonus("Light Missiles", "Nova Light Missile", "explosiveDamage"); }},
        {&kDroneDamageBonus,
         [] {
             // Light Drone Operation V alone: +5 x its bonus on the damage of the light drones.
             const auto fit = [](int level) {
                 TDogmaFitInput in;
                 in.shipTypeID = Id("Vexor");
                 in.skills = {{Id("Light Drone Operation"), level}};
                 in.drones = {{Id("Hobgoblin II"), 1, 1}};
                 return TDogmaFit(GameData(), in);
             };
             const auto trained = fit(5), untrained = fit(0);
             const uint16_t a = GameData().AttributeByName("damageMultiplier");
             const double bonus = Base("Light Drone Operation", "damageMultiplierBonus");
             EXPECT_NEAR(trained.Value(static_cast<uint32_t>(trained.DroneItem(0)), a),
                         untrained.Value(static_cast<uint32_t>(untrained.DroneItem(0)), a) * (1 + 5 * bonus / 100),
                         1e-9);
         }},
        {&kSelfRateOfFire,
         [] {
             // Light Missile Specialization V alone: +5 x its bonus on the cycle of the launchers
             // that require it.
             const auto fit = [](int level) {
                 TDogmaFitInput in;
                 in.shipTypeID = Id("Rifter");
                 in.skills = {{Id("Light Missile Specialization"), level}};
                 in.modules = {{Id("Light Missile Launcher II"), 0, TModuleState::Active, TRack::High}};
                 return TDogmaFit(GameData(), in);
             };
             const auto trained = fit(5), untrained = fit(0);
             const uint16_t a = GameData().AttributeByName("speed");
             const double bonus = Base("Light Missile Specialization", "rofBonus");
             EXPECT_LT(bonus, 0);
             EXPECT_NEAR(trained.Value(static_cast<uint32_t>(trained.ModuleItem(0)), a),
                         untrained.Value(static_cast<uint32_t>(untrained.ModuleItem(0)), a) * (1 + 5 * bonus / 100),
                         1e-9);
         }},
        {&kSlotModifier,
         [] {
             // A Tengu's hull opens no slots; its four subsystems open them all.
             TDogmaFitInput in;
             in.shipTypeID = Id("Tengu");
             in.allSkills = 0;
             const char* const subsystems[] = {
                 "Tengu Core - Augmented Graviton Reactor", "Tengu Defensive - Supplemental Screening",
                 "Tengu Offensive - Accelerated Ejection Bay", "Tengu Propulsion - Fuel Catalyst"};
             double high = 0, medium = 0, low = 0;
             for (const char* s : subsystems) {
                 in.subsystems.push_back(Id(s));
                 high += Base(s, "hiSlotModifier");
                 medium += Base(s, "medSlotModifier");
                 low += Base(s, "lowSlotModifier");
             }
             const TDogmaFit fit(GameData(), in);
             EXPECT_DOUBLE_EQ(Ship(fit, "hiSlots"), Base("Tengu", "hiSlots") + high);
             EXPECT_DOUBLE_EQ(Ship(fit, "medSlots"), Base("Tengu", "medSlots") + medium);
             EXPECT_DOUBLE_EQ(Ship(fit, "lowSlots"), Base("Tengu", "lowSlots") + low);
             EXPECT_EQ(Ship(fit, "hiSlots") + Ship(fit, "medSlots") + Ship(fit, "lowSlots"), 7 + 6 + 4);
         }},
        {&kHardpointModifier,
         [] {
             // The offensive subsystem's launchers, less the launcher fitted.
             TDogmaFitInput in;
             in.shipTypeID = Id("Tengu");
             in.allSkills = 0;
             in.subsystems = {Id("Tengu Offensive - Accelerated Ejection Bay")};
             in.modules = {{Id("Heavy Missile Launcher II"), 0, TModuleState::Online, TRack::High}};
             const TDogmaFit fit(GameData(), in);
             EXPECT_DOUBLE_EQ(Ship(fit, "launcherSlotsLeft"),
                              Base("Tengu Offensive - Accelerated Ejection Bay", "launcherHardPointModifier") - 1);
             EXPECT_DOUBLE_EQ(Ship(fit, "turretSlotsLeft"), 0);
         }},
        {&kSpoolUp,
         [] {
             // Full spool is the first cycle's damage and the most bonus more; the capacitor the same.
             const auto fit = Fit("Vedmak", {{Id("Heavy Entropic Disintegrator II"), Id("Meson Exotic Plasma M"),
                                              TModuleState::Active, TRack::High}});
             const TDogmaStats s = ComputeStats(fit);
             const TModuleNumbers& n = s.modules[0];
             ASSERT_TRUE(n.spool.has_value());
             const double most = Base("Heavy Entropic Disintegrator II", "damageMultiplierBonusMax");
             const double step = Base("Heavy Entropic Disintegrator II", "damageMultiplierBonusPerCycle");
             EXPECT_GT(n.spool->firstDps, 0);
             EXPECT_NEAR(n.dps, n.spool->firstDps * (1 + most), 1e-9);
             EXPECT_EQ(n.spool->cyclesToMost, static_cast<int>(std::ceil(most / step - 1e-9)));
             EXPECT_NEAR(s.unspooledDps, n.spool->firstDps, 1e-9);
             EXPECT_NEAR(n.capPerSecond, Base("Heavy Entropic Disintegrator II", "capacitorNeed") / (n.cycleMs / 1000),
                         1e-9);
             // A gun that does not spool has none of it.
             const auto rail =
                 Fit("Rifter", {{Id("125mm Railgun I"), Id("Antimatter Charge S"), TModuleState::Active, TRack::High}});
             EXPECT_FALSE(ComputeStats(rail).modules[0].spool.has_value());
             EXPECT_FALSE(ComputeStats(rail).spools);
         }},
        {&kHullResistanceStacking,
         [] {
             // A damage control and a bastion module: their hull resonances multiply, unpenalised.
             const auto fit = Fit("Golem", {{Id("Damage Control II"), 0, TModuleState::Online, TRack::Low},
                                            {Id("Bastion Module I"), 0, TModuleState::Active, TRack::High}});
             EXPECT_NEAR(Ship(fit, "emDamageResonance"),
                         Base("Golem", "emDamageResonance") * Base("Damage Control II", "hullEmDamageResonance") *
                             Base("Bastion Module I", "hullEmDamageResonance"),
                         1e-12);
             EXPECT_FALSE(Penalised(fit, "emDamageResonance", 6658));
             // Armor resonances still stack with the penalty.
             EXPECT_TRUE(Penalised(fit, "armorEmDamageResonance", 6658));
         }},
        {&kAdaptiveArmorHardener,
         [] {
             // Against even damage on a hull resisting thermal and kinetic least, the hardener moves
             // its resistance there from EM, the ship's strongest: its resistances add up as before.
             TDogmaFitInput in;
             in.shipTypeID = Id("Maller");
             in.allSkills = 0;
             in.modules = {{Id("Reactive Armor Hardener"), 0, TModuleState::Active, TRack::Low}};
             SettleModuleStates(GameData(), in);
             ASSERT_EQ(in.modules[0].ownValues.size(), 4u);
             double sum = 0;
             for (const auto& [id, value] : in.modules[0].ownValues) {
                 EXPECT_GE(value, 0.0);
                 EXPECT_LE(value, 1.0);
                 sum += 1 - value;
             }
             EXPECT_NEAR(sum, 4 * (1 - Base("Reactive Armor Hardener", "armorEmDamageResonance")), 1e-9);
             const TDogmaFit fit(GameData(), in);
             const auto rah = static_cast<uint32_t>(fit.ModuleItem(0));
             const uint16_t em = GameData().AttributeByName("armorEmDamageResonance");
             EXPECT_DOUBLE_EQ(fit.Value(rah, em), 1.0); // EM gave all it had
             EXPECT_NEAR(Ship(fit, "armorEmDamageResonance"), Base("Maller", "armorEmDamageResonance"), 1e-12);
             EXPECT_LT(Ship(fit, "armorThermalDamageResonance"), Base("Maller", "armorThermalDamageResonance"));
             // Online, it neither adapts nor hardens.
             in.modules[0].state = TModuleState::Online;
             SettleModuleStates(GameData(), in);
             EXPECT_TRUE(in.modules[0].ownValues.empty());
             EXPECT_DOUBLE_EQ(Ship(TDogmaFit(GameData(), in), "armorThermalDamageResonance"),
                              Base("Maller", "armorThermalDamageResonance"));
         }},
        {&kCommandBursts,
         [] {
             // A running shield burst with its charge gives its own ship the charge's buff: shield
             // resistance by the burst's strength; without its charge, or online, nothing.
             const auto with = [](TModuleState state, uint32_t charge) {
                 return Fit("Claymore", {{Id("Shield Command Burst II"), charge, state, TRack::High}});
             };
             const uint32_t harmonizing = Id("Shield Harmonizing Charge");
             const auto fit = with(TModuleState::Active, harmonizing);
             const double strength =
                 fit.Value(static_cast<uint32_t>(fit.ModuleItem(0)), GameData().AttributeByName("warfareBuff1Value"));
             EXPECT_LT(strength, 0);
             EXPECT_EQ(WarfareBuff(static_cast<int32_t>(Base("Shield Harmonizing Charge", "warfareBuff1ID")))->name,
                       "command burst: Shield Harmonizing");
             EXPECT_NEAR(Ship(fit, "shieldEmDamageResonance"),
                         Base("Claymore", "shieldEmDamageResonance") * (1 + strength / 100), 1e-12);
             for (const auto& other : {with(TModuleState::Online, harmonizing), with(TModuleState::Active, 0)})
                 EXPECT_DOUBLE_EQ(Ship(other, "shieldEmDamageResonance"), Base("Claymore", "shieldEmDamageResonance"));
             // A buff on modules: rapid deployment raises the afterburner's speed factor.
             const auto skirmish = Fit(
                 "Claymore",
                 {{Id("Skirmish Command Burst II"), Id("Rapid Deployment Charge"), TModuleState::Active, TRack::High},
                  {Id("10MN Afterburner II"), 0, TModuleState::Online, TRack::Medium}});
             const double deployment = skirmish.Value(static_cast<uint32_t>(skirmish.ModuleItem(0)),
                                                      GameData().AttributeByName("warfareBuff1Value"));
             EXPECT_NEAR(skirmish.Value(static_cast<uint32_t>(skirmish.ModuleItem(1)),
                                        GameData().AttributeByName("speedFactor")),
                         Base("10MN Afterburner II", "speedFactor") * (1 + deployment / 100), 1e-9);
         }},
    };
    // Every mechanic of the registry has its case here.
    std::set<const TMechanic*> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mechanic->name));
        c.check();
        covered.insert(c.mechanic);
    }
    for (const TMechanic* m : Mechanics())
        EXPECT_TRUE(covered.count(m)) << m->name << " has no case";
    EXPECT_TRUE(GameData().notes.empty()) << GameData().notes.front();
}

// Should the table give the afterburner's effect the mass modifier the program states itself, the
// program's is used in its place (applied once) and the table's reading says so.
TEST(Mechanics, ATableThatDescribesOneIsNotAppliedTwice)
{
    using test::TableWriter;
    constexpr uint16_t kMass = 4, kVelocity = 37, kSpeedFactor = 20, kThrust = 567, kMassAddition = 796;
    constexpr uint32_t kShip = 10, kAfterburnerType = 20;
    TableWriter w;
    w.attributes = {{kMass, 0, 0, 0, "mass"},
                    {kVelocity, 0, 0, 0, "maxVelocity"},
                    {kSpeedFactor, 0, 1, 0, "speedFactor"},
                    {kThrust, 0, 1, 0, "speedBoostFactor"},
                    {kMassAddition, 0, 1, 0, "massAddition"}};
    w.groups = {{1, 1, "Character"}, {2, 6, "Frigate"}, {46, 7, "Propulsion Module"}};
    // ship domain, item function, add
    w.effects = {{6731, 1, {{1, 0, kMass, kMassAddition, 2}}}};
    w.types = {
        {1373, 1, 1, "Character", {}, {}},
        {kShip, 2, 6, "Ship", {{kMass, 1000}, {kVelocity, 100}}, {}},
        {kAfterburnerType, 46, 7, "Afterburner", {{kMassAddition, 500}, {kSpeedFactor, 100}, {kThrust, 1500}}, {6731}}};
    TDogmaData data;
    std::string why;
    ASSERT_TRUE(data.Read(w.Bytes(), &why)) << why;
    ASSERT_EQ(data.notes.size(), 1u);
    EXPECT_NE(data.notes[0].find("d6731"), std::string::npos) << data.notes[0];
    TDogmaFitInput in;
    in.shipTypeID = kShip;
    in.modules = {{kAfterburnerType, 0, TModuleState::Active, TRack::Medium}};
    const TDogmaFit fit(data, in);
    EXPECT_DOUBLE_EQ(fit.Value(fit.ShipItem(), data.Attribute(kMass)), 1500);
    // 100 x (1 + 100 % x 1500 / 1500)
    EXPECT_DOUBLE_EQ(fit.Value(fit.ShipItem(), data.Attribute(kVelocity)), 200);
}

// The identifiers the program reads, generated by name, are those of the bundled table.
TEST(GameIds, EachNamesItsIdInTheBundledTable)
{
    const TDogmaData& d = GameData();
    for (const game::TGameId& id : game::kGameIds) {
        SCOPED_TRACE(std::string(id.kind) + " " + std::string(id.name));
        if (id.kind == "attribute") {
            const uint16_t a = d.AttributeByName(id.name);
            ASSERT_NE(a, kNoAttribute);
            EXPECT_EQ(d.attributes[a].id, id.id);
        } else if (id.kind == "effect") {
            const uint16_t e = d.Effect(static_cast<uint16_t>(id.id));
            ASSERT_NE(e, kNoEffect);
            EXPECT_EQ(d.effects[e].name, id.name);
        } else {
            ASSERT_EQ(id.kind, "group");
            ASSERT_NE(d.Group(id.id), nullptr);
            EXPECT_EQ(d.Group(id.id)->name, id.name);
        }
    }
}

} // namespace
} // namespace kh

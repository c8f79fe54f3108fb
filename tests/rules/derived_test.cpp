#include "characters/character.h"
#include "data/master.h"
#include "fit/fit.h"
#include "rules/derived.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kh {
namespace {

TEST(Derived, EffectiveHitPoints)
{
    const double resists[4] = {0.0, 0.2, 0.4, 0.5};
    // Uniform: a quarter of the damage through each resistance: 1 + 0.8 + 0.6 + 0.5 = 2.9 of 4
    // gets through, so 1000 HP take 1000 x 4 / 2.9 = 1379.31 damage.
    EXPECT_NEAR(EffectiveHitPoints(1000, resists, {}), 1000 * 4 / 2.9, 1e-9);
    // All EM: nothing stops it, the hit points are all there is.
    EXPECT_DOUBLE_EQ(EffectiveHitPoints(1000, resists, {1, 0, 0, 0}), 1000);
    // Kinetic and explosive half each: 0.5 x 0.6 + 0.5 x 0.5 = 0.55 through, 1000 / 0.55 = 1818.18.
    EXPECT_NEAR(EffectiveHitPoints(1000, resists, {0, 0, 1, 1}), 1000 / 0.55, 1e-9);
    EXPECT_EQ(EffectiveHitPoints(kUnset, resists, {}), 0);
    EXPECT_EQ(EffectiveHitPoints(1000, resists, {0, 0, 0, 0}), 0);
}

TEST(Derived, AlignTime)
{
    TFittedShip s(0.0);
    s.agility = 3.2;
    s.mass = 1067000;
    // ln 4 x 3.2 x 1,067,000 / 1,000,000 = 1.386294 x 3.4144 = 4.73336 s
    EXPECT_NEAR(AlignTime(s), 4.73336, 1e-5);
    s.mass = kUnset;
    EXPECT_EQ(AlignTime(s), 0);
}

// Volley and damage per second of a gun with a charge, without and with a damage skill.
TEST(Derived, VolleyAndDamagePerSecond)
{
    TBaseSkillSet skills;
    skills.LoadXmlText("<s><skillCategory><skill><skillName>Gunnery</skillName><rank>1</rank></skill>"
                       "</skillCategory></s>");
    TModuleList modules;
    modules.Load(R"(<m>
      <type><typeName>Gun</typeName><typeID>1</typeID><typeSlot>H</typeSlot>
        <bonus><chargeGroup>Ammo</chargeGroup><chargeSize>Small</chargeSize><damageMultiplier>2</damageMultiplier>
        <speed>4000</speed></bonus></type>
      <type><typeName>Slug</typeName><typeID>2</typeID><typeSlot>none</typeSlot>
        <bonus><launcherGroup>Projectile Weapon</launcherGroup><chargeSize>Small</chargeSize>
        <kineticDamage>10</kineticDamage><explosiveDamage>5</explosiveDamage></bonus></type>
    </m>)");
    for (const auto& e : modules)
        TMasterProcessor::DeriveWeaponClass(*e.object);
    TShipList ships;
    ships.Load("<s><type><typeName>Frig</typeName><typeID>9</typeID><bonus><hiSlots>2</hiSlots>"
               "<turretSlotsLeft>2</turretSlotsLeft><cpuOutput>100</cpuOutput><powerOutput>100</powerOutput>"
               "</bonus></type></s>",
               "");
    TEffects effects;
    effects.modules = &modules;
    auto gunnery = std::make_unique<TEffect>();
    gunnery->SkillName = "Gunnery";
    gunnery->Attribute = acDamage;
    gunnery->Value = 5; // 5 % a level
    gunnery->Scope = esStaticModules;
    gunnery->AffectedModules.push_back(modules.FindByTypeID(1));
    effects.staticModules.push_back(std::move(gunnery));
    TFit fit(&effects);
    fit.SetShip(ships.FindByTypeID(9));
    for (int n : {1, 2}) {
        fit.SetModule(fit.Slot(kSlotHigh, n), modules.FindByTypeID(1));
        fit.SetCharge(fit.Slot(kSlotHigh, n), modules.FindByTypeID(2));
        fit.SetActive(fit.Slot(kSlotHigh, n), n == 1);
    }
    // (10 + 5) x 2 = 30 a shot, every 4 s: 7.5 per second; the switched-off gun deals nothing.
    TDerived d = ComputeDerived(fit);
    ASSERT_EQ(d.weapons.size(), 1u);
    EXPECT_DOUBLE_EQ(d.volley, 30);
    EXPECT_DOUBLE_EQ(d.dps, 7.5);
    // Gunnery 4: 30 x (1 + 4 x 5 %) = 36 a shot, 9 per second.
    TCharacter pilot(skills);
    pilot.skills.AddSkill("Gunnery", SkillPointsForLevel(4, 1));
    fit.SetCharacter(&pilot);
    d = ComputeDerived(fit);
    EXPECT_DOUBLE_EQ(d.volley, 36);
    EXPECT_DOUBLE_EQ(d.dps, 9);
    // The second gun switched on without a charge fires nothing, beside the loaded one.
    fit.SetCharge(fit.Slot(kSlotHigh, 2), nullptr);
    fit.SetActive(fit.Slot(kSlotHigh, 2), true);
    d = ComputeDerived(fit);
    EXPECT_EQ(d.weapons.size(), 1u);
    EXPECT_DOUBLE_EQ(d.volley, 36);
}

// A capacitor of 1000 and one module using 10, 20 or 5 units every second.
TEST(Derived, CapacitorStableOrTimeToEmpty)
{
    TModuleList modules;
    modules.Load(R"(<m><type><typeName>Drain</typeName><typeID>1</typeID><typeSlot>M</typeSlot>
        <bonus><capacitorNeed>10</capacitorNeed><duration>1000</duration></bonus></type></m>)");
    TShipList ships;
    ships.Load("<s><type><typeName>Slow</typeName><typeID>8</typeID><bonus><medSlots>1</medSlots>"
               "<capacitorCapacity>1000</capacitorCapacity><rechargeRate>1000000000</rechargeRate></bonus></type>"
               "<type><typeName>Quick</typeName><typeID>9</typeID><bonus><medSlots>1</medSlots>"
               "<capacitorCapacity>1000</capacitorCapacity><rechargeRate>250000</rechargeRate></bonus></type></s>",
               "");
    TModule* drain = modules.FindByTypeID(1);
    TEffects effects;
    TFit fit(&effects);

    // A recharge of a million seconds is no help: 1000 / 10 a second = 100 s (to 0.02 %).
    fit.SetShip(ships.FindByTypeID(8));
    fit.SetModule(fit.Slot(kSlotMedium, 1), drain);
    TDerived d = ComputeDerived(fit);
    EXPECT_DOUBLE_EQ(d.capacitorDrain, 10);
    EXPECT_FALSE(d.capacitorStable.has_value());
    EXPECT_NEAR(d.secondsToEmpty, 100, 0.02);

    // Over 250 s the recharge at the level x c is 5 c / 250 (1 - x) sqrt(x (2 - x)), at most 10 a
    // second. Twice that drain, 20: the time is the sum of dx c / (20 - 20 (1 - x) sqrt(x (2 - x)))
    // = 50 x the integral of 1 / (1 - (1 - x) sqrt(x (2 - x))) over 0..1, which is pi / 2: 25 pi s.
    fit.SetShip(ships.FindByTypeID(9));
    fit.SetModule(fit.Slot(kSlotMedium, 1), drain);
    drain->capacitorNeed = 20;
    fit.Recalculate();
    d = ComputeDerived(fit);
    EXPECT_DOUBLE_EQ(d.capacitorDrain, 20);
    EXPECT_FALSE(d.capacitorStable.has_value());
    EXPECT_NEAR(d.secondsToEmpty, 25 * std::numbers::pi, 0.01);

    // 5 a second settles where a second's recharge is 5: about 73 % (the capacitor view's figure).
    drain->capacitorNeed = 5;
    fit.Recalculate();
    d = ComputeDerived(fit);
    ASSERT_TRUE(d.capacitorStable.has_value());
    EXPECT_NEAR(*d.capacitorStable, 730, 5);
    EXPECT_EQ(d.secondsToEmpty, 0);
}

// The panel's texts: one decimal for damage, whole hit points, the capacitor as a share of the
// computed ship's or the seconds it lasts.
TEST(Derived, PanelTexts)
{
    TDerived d;
    d.dps = 30.75;
    d.volley = 49.8094;
    d.ehpShield = 775.86;
    d.ehpArmor = 1333.33;
    d.ehpHull = 350;
    d.ehpTotal = 2459.19;
    d.alignTime = 4.73336;
    TDerivedTexts t = DerivedTexts(d, 250);
    EXPECT_EQ(t.dps, "30.8");
    EXPECT_EQ(t.volley, "49.8");
    EXPECT_EQ(t.ehp, "2459");
    EXPECT_EQ(t.ehpLayers, "776 / 1333 / 350");
    EXPECT_EQ(t.align, "4.73 s");
    EXPECT_EQ(t.capacitor, "no module uses it");
    d.capacitorDrain = 2;
    d.capacitorStable = 197.4; // of 250: 78.96 %
    EXPECT_EQ(DerivedTexts(d, 250).capacitor, "stable at 79 %");
    d.capacitorStable.reset();
    d.secondsToEmpty = 18.36;
    EXPECT_EQ(DerivedTexts(d, 250).capacitor, "lasts 18 s");
    d.alignTime = 0; // mass or agility unknown
    EXPECT_EQ(DerivedTexts(d, kUnset).align, "");
}

} // namespace
} // namespace kh

#include "data/effects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kh {
namespace {

const TModule* Module()
{
    return reinterpret_cast<const TModule*>(0x1000); // only its identity matters here
}

TEST(Stacking, ResistanceOfPenaltyLists)
{
    TPenaltyList empty;
    EXPECT_DOUBLE_EQ(empty.Resistance(1.0), 0.0);
    EXPECT_DOUBLE_EQ(empty.Resistance(0.6), 0.4);
    EXPECT_EQ(empty.Describe(0.6), "");

    TPenaltyList one;
    one.AddModifier(Module(), 25);
    EXPECT_DOUBLE_EQ(one.Resistance(1.0), 0.25);
    EXPECT_EQ(one.Describe(1.0), "base=1%, stack penalty: 0.75%");

    TPenaltyList two;
    two.AddModifier(Module(), 25);
    two.AddModifier(Module(), 0.25);
    EXPECT_NEAR(two.Resistance(1.0), 0.383577, 1e-6);
    EXPECT_EQ(two.Describe(1.0), "base=1%, stack penalty: 0.56% -> 0.62% (2 modules)");
    // A skill bonus is not penalised.
    two.AddModifier(nullptr, 25);
    EXPECT_NEAR(two.Resistance(1.0), 0.537683, 1e-6);

    TPenaltyList three;
    for (int i = 0; i < 3; ++i)
        three.AddModifier(Module(), 25);
    EXPECT_NEAR(three.Resistance(1.0), 0.480959, 1e-6);

    TPenaltyList copy;
    copy.AddModifier(nullptr, 50);
    copy.AssignList(three);
    EXPECT_EQ(copy.Count(), 3u);
    EXPECT_TRUE(copy.Item(0).Penalised);
    EXPECT_DOUBLE_EQ(copy.Resistance(1.0), three.Resistance(1.0));
}

TEST(Stacking, AddModifierScalesPercentages)
{
    TPenaltyList l;
    l.AddModifier(nullptr, 25);
    l.AddModifier(nullptr, 1);
    l.AddModifier(Module(), 0.5);
    EXPECT_DOUBLE_EQ(l.Item(0).Value, 0.25);
    EXPECT_DOUBLE_EQ(l.Item(1).Value, 1);
    EXPECT_DOUBLE_EQ(l.Item(2).Value, 0.5);
    EXPECT_FALSE(l.Item(0).Penalised);
    EXPECT_TRUE(l.Item(2).Penalised);
}

TEST(ParseTypeName, Examples)
{
    struct Case
    {
        const char* name;
        int code, size, weapon;
        bool absolute;
    } cases[] = {
        {"RoF_Hybrid_L", acRateOfFire, kSizeLarge, kWeaponHybrid, false},
        {"armorResistBonus", acArmorHP, kSizeAny, kWeaponNone, false},
        {"armorResist", acArmorResist, kSizeAny, kWeaponNone, false},
        {"shieldBoost", acShieldBoost, kSizeAny, kWeaponNone, false},
        {"opt_Laser_M", acOptimalRange, kSizeMedium, kWeaponLaser, false},
        {"cap_Laser_S", acCapacitorNeed, kSizeSmall, kWeaponLaser, false},
        {"maxDrones", acDrones, kSizeAny, kWeaponNone, true},
        {"dmg_Proj_M", acDamage, kSizeMedium, kWeaponProjectile, false},
        {"shieldBoostCap", acShieldBoostCap, kSizeAny, kWeaponNone, false},
        {"missileVelocity_Launcher", acMissileVelocity, kSizeAny, kWeaponLauncher, false},
        {"minerYield", acUnknown, kSizeAny, kWeaponMining, false},
        {"mineramount", acMiningAmount, kSizeAny, kWeaponMining, false},
        {"CPU", acCpuOutput, kSizeAny, kWeaponNone, false},
        {"whatever", acUnknown, kSizeAny, kWeaponNone, false},
    };
    for (const auto& c : cases) {
        TEffect e;
        ParseTypeName(e, c.name, "0");
        EXPECT_EQ(e.Attribute, c.code) << c.name;
        EXPECT_EQ(e.SizeClass, c.size) << c.name;
        EXPECT_EQ(e.WeaponClass, c.weapon) << c.name;
        EXPECT_EQ(e.IsAbsolute, c.absolute) << c.name;
        EXPECT_EQ(e.Scope, esShipType);
        EXPECT_EQ(e.TypeName, c.name);
        EXPECT_EQ(e.Value, 0);
    }
}

TEST(Effects, ApplyAndCopy)
{
    TEffect pct;
    pct.Value = 5;
    EXPECT_DOUBLE_EQ(ApplyEffect(pct, 4, 100), 120);
    TEffect abs;
    abs.Value = 3;
    abs.BaseValue = 2;
    abs.IsAbsolute = true;
    EXPECT_DOUBLE_EQ(abs.EffectiveValue(), 5);
    EXPECT_DOUBLE_EQ(ApplyEffect(abs, 4, 10), 30);
    EXPECT_EQ(ApplyEffect(abs, 4, kUnset), kUnset);

    TEffect fresh;
    EXPECT_EQ(fresh.Attribute, acUnknown);
    EXPECT_TRUE(IsUnset(fresh.Value));
    TEffect src;
    ParseTypeName(src, "RoF_Hybrid_L", "0");
    src.Value = 10;
    src.SkillName = "Gallente Frigate";
    src.AffectedModules.push_back(Module());
    TEffect dst;
    dst.AffectedModules.push_back(Module());
    dst.Assign(src);
    EXPECT_EQ(dst.TypeName, "RoF_Hybrid_L");
    EXPECT_EQ(dst.SkillName, "Gallente Frigate");
    EXPECT_EQ(dst.AffectedModules.size(), 2u);
}

TEST(Effects, Texts)
{
    EXPECT_EQ(AttributeDisplayName(acShieldEm), "shield (EM)");
    EXPECT_EQ(AttributeDisplayName(acCargo), "unknown");
    EXPECT_EQ(AttributeDisplayName(99), "unknown");
    EXPECT_EQ(ChangeText(45), "increated warp strength from %s to %s");
    EXPECT_EQ(ChangeText(34), "increased shield resistance from %s to %s");
    EXPECT_EQ(ChangeText(10), "unknown %s %s");

    TEffect e;
    ParseTypeName(e, "RoF_Hybrid_L", "0");
    e.Value = 5;
    EXPECT_EQ(BonusText(e), "increase rate of fire of large hybrid turret by 5%");
    e.SizeClass = kSizeAny;
    e.WeaponClass = kWeaponProjectile;
    EXPECT_EQ(BonusText(e), "increase rate of fire of projectile turret by 5%");
    TEffect drones;
    ParseTypeName(drones, "maxDrones", "0");
    drones.Value = 1;
    EXPECT_EQ(BonusText(drones), "increase max number of drones by 1");
    TEffect em;
    em.Attribute = acArmorEm;
    em.Value = 7.5;
    EXPECT_EQ(BonusText(em), "increase armor EM resistance  by 8%");
    TEffect unknown;
    unknown.Value = 2;
    EXPECT_EQ(BonusText(unknown), "2%unknown");
}

} // namespace
} // namespace kh

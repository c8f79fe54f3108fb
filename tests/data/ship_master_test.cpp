#include "common/numbers.h"
#include "data/master.h"
#include "data/ship.h"
#include "support/classic_ships.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

class Ships : public test::ClassicShips
{};

TEST_F(Ships, ReadsTheShipData)
{
    ASSERT_EQ(ships.Count(), 3u);
    EXPECT_EQ(ships.shipsVersion, 7);
    EXPECT_EQ(ships.shipEffectsVersion, 3);
    const TShip* inc = ships.FindByName("INCURSUS");
    ASSERT_NE(inc, nullptr);
    EXPECT_EQ(inc, ships.FindByTypeID(594));
    EXPECT_EQ(inc->race, kRaceGallente);
    EXPECT_EQ(inc->hiSlots, 3);
    EXPECT_EQ(inc->lowSlots, 4);
    EXPECT_EQ(inc->hp, -1); // 1200.5 is not a whole number
    EXPECT_EQ(inc->agility, 0.5);
    EXPECT_EQ(inc->shieldCapacity, 300);
    EXPECT_EQ(inc->shieldNow, 300);
    EXPECT_EQ(inc->rechargeRate, 187500);
    EXPECT_EQ(inc->turretSlotsLeft, 3);
    EXPECT_EQ(inc->shipBonusMF2, 5);
    EXPECT_TRUE(IsUnset(inc->shipBonusMF));
    EXPECT_EQ(inc->basePrice, -2147483647);
    EXPECT_EQ(inc->description, "A sturdy Gallente frigate.");
    ASSERT_EQ(inc->requiredSkills.size(), 1u); // a level before its skill adds nothing
    EXPECT_EQ(inc->requiredSkills[0].line, "Gallente Frigate=1");
    EXPECT_EQ(inc->requiredSkills[0].skill, skills.FindSkill("Gallente Frigate"));
    EXPECT_EQ(ships.missedAttributes, (std::vector<std::string>{"shipBonusMF", "glitter"}));
    EXPECT_EQ(ships.FindByName("Test Dummy")->race, kRaceOther);
    EXPECT_EQ(ships.FindByName("Tristan")->race, kRaceNone);
    EXPECT_EQ(RaceName(4), "Jove");
    EXPECT_EQ(RaceName(2 | 0x80), "Minmatar");
    EXPECT_EQ(RaceName(5), "unknown");
    EXPECT_EQ(ships.categories, std::vector<std::string>{""});
}

TEST_F(Ships, ShipTypeEffects)
{
    const TShip* inc = ships.FindByName("Incursus");
    ASSERT_EQ(inc->shipTypeEffects.size(), 3u);
    const TEffect& rof = *inc->shipTypeEffects[0];
    EXPECT_EQ(rof.Attribute, acRateOfFire);
    EXPECT_EQ(rof.SizeClass, kSizeSmall);
    EXPECT_EQ(rof.Value, 10);
    EXPECT_EQ(rof.BaseValue, 0);
    EXPECT_EQ(rof.SkillName, "Gallente Frigate");
    EXPECT_TRUE(inc->shipTypeEffects[1]->NoSkill);
    EXPECT_EQ(inc->shipTypeEffects[1]->Attribute, acArmorResist);
    EXPECT_TRUE(IsUnset(inc->shipTypeEffects[2]->Value));
    EXPECT_EQ(inc->shipTypeEffects[2]->SkillName, "Gunnery");

    const TShip* tristan = ships.FindByName("Tristan");
    EXPECT_EQ(tristan->shipTypeEffects.size(), 3u); // copied
    EXPECT_EQ(tristan->shipTypeEffects[0]->TypeName, "RoF_Hybrid_S");
    EXPECT_EQ(tristan->mass, 1100000); // copied, then "heavy" keeps it
    EXPECT_EQ(tristan->capacity, 150); // the cargo element sets it
}

TEST(ShipReader, CommaDecimalSeparator)
{
    FormatSettings old = FormatSettings::Current();
    FormatSettings::SetCurrent({",", "."});
    TShipList list;
    list.Load("<s><type><typeName>X</typeName><bonus><agility>0.5</agility><hp>12.5</hp><armorHP>7</armorHP>"
              "</bonus></type></s>",
              "");
    FormatSettings::SetCurrent(old);
    EXPECT_EQ(list.Object(0)->agility, 0.5);
    EXPECT_EQ(list.Object(0)->hp, -1);
    EXPECT_EQ(list.Object(0)->armorHP, 7);
}

// Data of today's game names each ship's group; the list of categories is made of them.
TEST(ShipReader, GroupNamesOfTheGame)
{
    TShipList list;
    list.Load("<s><type><typeName>Tristan</typeName><groupName>Frigate</groupName></type>"
              "<type><typeName>Megathron</typeName><groupName>Battleship</groupName></type>"
              "<type><typeName>Incursus</typeName><groupName>Frigate</groupName></type></s>",
              "");
    EXPECT_EQ(list.FindByName("Tristan")->groupName, "Frigate");
    EXPECT_EQ(list.categories, (std::vector<std::string>{"Battleship", "Frigate"}));
    EXPECT_TRUE(list.missedAttributes.empty());
}

TEST(Master, ExclusionsAndRules)
{
    test::ProgramFolder folder;
    TModuleList modules;
    ASSERT_TRUE(modules.LoadMarket(folder.Data("market.txt"), folder.Path() / "data"));
    TMasterProcessor master(&modules);
    EXPECT_EQ(master.Load(folder.Data("master.xml")), kResultOk);
    EXPECT_TRUE(master.loaded);
    EXPECT_EQ(master.version, 4);
    EXPECT_EQ(master.shipExclusions, (std::vector<std::string>{"name=*test*", "name=Shuttle"}));
    EXPECT_EQ(master.hybridRules.size(), 2u);
    EXPECT_EQ(master.turretRules, std::vector<std::string>{"name=Blaster"});
    EXPECT_EQ(master.launcherRules, std::vector<std::string>{"name=Launcher"});
    EXPECT_EQ(master.hiSlotRules.size(), 2u);
    EXPECT_EQ(master.loSlotRules, std::vector<std::string>{"name=Armor"});

    TShip a, b, c;
    a.typeName = "My TEST ship";
    b.typeName = "shuttle";
    c.typeName = "Shuttle Mk II";
    EXPECT_TRUE(master.IsShipExcluded(a));
    EXPECT_TRUE(master.IsShipExcluded(b));
    EXPECT_FALSE(master.IsShipExcluded(c));

    TModule hw, civ, blaster;
    hw.groupID = 7; // skill implants
    civ.typeName = "Civilian Railgun";
    blaster.typeName = "Light Ion Blaster I";
    blaster.groupID = 100;
    EXPECT_TRUE(master.IsModuleExcluded(hw));
    EXPECT_TRUE(master.IsModuleExcluded(civ));
    EXPECT_FALSE(master.IsModuleExcluded(blaster));

    TMasterProcessor none;
    EXPECT_EQ(none.Load(folder / "nothing.xml"), kResultFileMissing);
    EXPECT_FALSE(none.loaded);
    EXPECT_FALSE(none.IsShipExcluded(a));
}

TEST(Master, WeaponClassDerivation)
{
    struct Case
    {
        std::vector<const char*> groups;
        bool mining;
        int weapon, hardpoint;
    } cases[] = {
        {{"Hybrid Ammo", "Advanced Blaster Ammo"}, false, kWeaponHybrid, kHardpointTurret},
        {{"Hybrid Ammo", "Light Missile"}, false, kWeaponNone, kHardpointNone},
        {{}, true, kWeaponMining, kHardpointTurret},
        {{}, false, kWeaponNone, kHardpointNone},
        {{"Frequency Crystal"}, false, kWeaponLaser, kHardpointTurret},
        {{"Rocket", "FOF Missile"}, false, kWeaponLauncher, kHardpointLauncher},
        {{"Mining Crystal"}, false, kWeaponMining, kHardpointTurret},
        {{"Ammo", "Advanced Autocannon Ammo"}, false, kWeaponProjectile, kHardpointTurret},
        {{"Capacitor Booster Charge"}, false, kWeaponCapBooster, kHardpointNone},
        {{"Scanner Probe"}, false, kWeaponScannerProbe, kHardpointNone},
        {{"Survey Probe"}, false, kWeaponSurveyProbe, kHardpointNone},
        {{"Torpedo"}, true, kWeaponMining, kHardpointTurret},
    };
    for (const auto& c : cases) {
        TModule m;
        for (const char* g : c.groups)
            m.chargeGroups.set(static_cast<size_t>(ChargeGroupBit(g)));
        if (c.mining)
            m.miningAmount = 40;
        TMasterProcessor::DeriveWeaponClass(m);
        EXPECT_EQ(m.WeaponClass, c.weapon) << c.groups.size();
        EXPECT_EQ(m.hardpoint, c.hardpoint) << c.groups.size();
    }
}

} // namespace
} // namespace kh

#include "data/zlib_pak.h"
#include "session/game_data.h"
#include "session/recorder.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

namespace fs = std::filesystem;
using test::Recorder;

// A clock that moves 1.5 s every time it is read.
class SteppingClock final : public Clock
{
public:
    TDateTime Now() const override { return t_ += 1500 / kMsPerDay; }

private:
    mutable TDateTime t_ = 45000;
};

TEST(LoadSteps, LoadTheFixtureFolder)
{
    test::ProgramFolder folder;
    TGameData data;
    Recorder r;
    SteppingClock clock;
    RunDataLoadSteps(data, AppPaths(folder.Path()), r, clock);
    EXPECT_TRUE(r.critical.empty()) << r.critical.front();
    EXPECT_EQ(r.status, (std::vector<std::string>{"loading master", "loading modules", "loading skills",
                                                  "loading ships", "loading effects data", "linking effects"}));
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"master load in 01.500", "modules load in 01.500", "skills load in 01.500",
                                        "ships load in 01.500", "moduleTemplates load in 01.500", "FX load in 01.500",
                                        "FX linked in 01.500"}));
    EXPECT_GT(r.progress, 6);
    EXPECT_EQ(data.modules.Count(), 6u);
    EXPECT_EQ(data.skills.Count(), 6u);
    EXPECT_EQ(data.templates.Count(), 2u);
    EXPECT_EQ(data.ships.Count(), 2u); // Test Dummy is excluded
    EXPECT_EQ(data.excludedShips, std::vector<std::string>{"Test Dummy"});
    // Weapon classes are derived for every module.
    EXPECT_EQ(data.modules.Find("Light Ion Blaster I")->WeaponClass, kWeaponHybrid);
    EXPECT_EQ(data.modules.Find("Miner I")->WeaponClass, kWeaponMining);
    EXPECT_EQ(data.modules.Find("Light Ion Blaster I")->hardpoint, kHardpointTurret);
    // Modules are read before skills, so their requirement lines carry no skill type.
    EXPECT_EQ(data.modules.Find("Light Ion Blaster I")->requiredSkills[0].skill, nullptr);
    EXPECT_EQ(data.modules.DescriptionOf(*data.modules.FindByTypeID(561)), "A small but powerful blaster.");
    EXPECT_EQ(data.modules.GroupIdPath(101), "101#100#11#");
    EXPECT_EQ(test::ReadAll(folder / "missed_ships.txt"), "shipBonusMF\nglitter\n");
    EXPECT_NE(test::ReadAll(folder / "missed_modules.txt").find("sparkle\n"), std::string::npos);
    EXPECT_NE(test::ReadAll(folder / "bonus.txt").find("Small Hybrid Turret\tdamageMultiplierBonus\t5\t"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(folder.Data("groupCache.txt")));
    EXPECT_TRUE(data.modules.progress == nullptr);
}

// A data folder with the game's rules loads them as a last timed step; a damaged table is reported
// and left out; a folder without one (the classic format) has none and logs nothing for it.
TEST(LoadSteps, TheGamesRulesWhenTheFolderHasThem)
{
    test::ProgramFolder folder;
    TGameData data;
    Recorder r;
    SteppingClock clock;
    RunDataLoadSteps(data, AppPaths(folder.Path()), r, clock);
    EXPECT_EQ(data.gameRules, nullptr);

    folder.Write("data/dogma.bin", TZLib::Pack(test::ReadAll(fs::path(KH_FIXTURES_DIR) / "dogma" / "small_table.bin")));
    Recorder withRules;
    RunDataLoadSteps(data, AppPaths(folder.Path()), withRules, clock);
    EXPECT_TRUE(withRules.critical.empty()) << withRules.critical.front();
    ASSERT_NE(data.gameRules, nullptr);
    EXPECT_EQ(data.gameRules->types.size(), 5u);
    EXPECT_EQ(withRules.log.back(), "game rules load in 01.500");
    EXPECT_EQ(withRules.status.back(), "loading the game's rules");

    folder.Write("data/dogma.bin", TZLib::Pack("KHDOGMA"));
    Recorder damaged;
    RunDataLoadSteps(data, AppPaths(folder.Path()), damaged, clock);
    EXPECT_EQ(data.gameRules, nullptr);
    ASSERT_EQ(damaged.critical.size(), 1u);
    EXPECT_EQ(damaged.critical[0].rfind("damaged data file: dogma.bin (", 0), 0u) << damaged.critical[0];
}

TEST(LoadSteps, MissingAndDamagedFilesAreReportedAndLoadingGoesOn)
{
    test::ProgramFolder folder;
    fs::remove(folder.Data("master.xml"));
    fs::remove(folder.Data("market.txt"));
    fs::remove(folder.Data("moduleTemplates.xml"));
    folder.Write("data/ships.pak", "\x1f\x8b not zlib");
    TGameData data;
    Recorder r;
    RunDataLoadSteps(data, AppPaths(folder.Path()), r, SystemClock::Instance());
    EXPECT_EQ(r.critical, (std::vector<std::string>{
                              "critical: master.xml not found!", "critical: market.txt not found!",
                              "damaged data file: ships.pak (damaged packed data (zlib: incorrect header check))",
                              "critical: moduleTemplates.xml not found!"}));
    EXPECT_EQ(data.modules.Count(), 6u);
    EXPECT_EQ(data.ships.Count(), 0u);
    EXPECT_EQ(data.skills.Count(), 6u);
    EXPECT_EQ(r.log.size(), 7u);
}

TEST(LoadSteps, UnwritableReportsDoNotStopLoading)
{
    test::ProgramFolder folder;
    fs::create_directories(folder / "missed_modules.txt" / "in-the-way");
    TGameData data;
    Recorder r;
    data.LoadMaster(AppPaths(folder.Path()), r);
    EXPECT_TRUE(data.LoadModules(AppPaths(folder.Path()), r));
    ASSERT_EQ(r.critical.size(), 1u);
    EXPECT_EQ(r.critical[0].rfind("cannot write missed_modules.txt", 0), 0u) << r.critical[0];
    EXPECT_EQ(data.modules.Find("Light Ion Blaster I")->WeaponClass, kWeaponHybrid);
}

TEST(LoadSteps, StepTimesShowSecondsAndMilliseconds)
{
    EXPECT_EQ(FormatStepTime(0, 61.5 / 86400), "01.500");
    EXPECT_EQ(FormatStepTime(1, 1 + 0.123 / 86400), "00.123");
}

TEST(SkillEffects, ReadsTheFileAndReportsUnknownNames)
{
    test::ProgramFolder folder;
    TGameData data;
    Recorder r;
    RunDataLoadSteps(data, AppPaths(folder.Path()), r, SystemClock::Instance());
    const TEffects& fx = data.effects;
    EXPECT_EQ(fx.version, 2);
    ASSERT_EQ(fx.staticShip.size(), 1u);
    ASSERT_EQ(fx.staticModules.size(), 3u);
    ASSERT_EQ(fx.dynamicModules.size(), 1u);
    EXPECT_EQ(fx.staticShip[0]->Attribute, acArmorHP);
    EXPECT_EQ(fx.staticShip[0]->Value, 5);
    EXPECT_EQ(fx.staticShip[0]->Scope, esStaticShip);
    const TEffect& cpu = *fx.staticModules[0];
    EXPECT_EQ(cpu.Attribute, acCpuNeed); // CPUNEED in any case
    EXPECT_EQ(cpu.Value, 5);             // skillBonus before attribute and operator is fine
    EXPECT_FALSE(cpu.IsAbsolute);
    EXPECT_EQ(cpu.AffectedText, "module: *blaster*<br>module type: hybrid<br>modules requiring current skill<br>"
                                "category: Advanced Hybrid<br>UNKNOWN: x");
    std::vector<std::string> affected;
    for (const TModule* m : cpu.AffectedModules)
        affected.push_back(m->typeName);
    // The blaster by name, by type and by skill (once each), the charge by its category.
    EXPECT_EQ(affected,
              (std::vector<std::string>{"Light Ion Blaster I", "Light Ion Blaster I", "Civilian Gatling Railgun",
                                        "Light Ion Blaster I", "Antimatter Charge S"}));
    EXPECT_EQ(fx.staticModules[1]->Value, 0); // a bonus the skill does not have
    EXPECT_TRUE(fx.staticModules[1]->IsAbsolute);
    EXPECT_EQ(fx.staticModules[2]->AffectedModules.size(), 1u); // "Miner I" exactly
    EXPECT_EQ(fx.unknownNames, (std::vector<std::string>{"<weird>", "turretSpeed"}));
    const std::string report = test::ReadAll(folder.Data("attrList.txt"));
    EXPECT_EQ(report.rfind("This auto-generated file contains a list of all attribute tag values that Keelhaven v", 0),
              0u);
    EXPECT_NE(report.find("\r\n \r\ncpuOutput\r\npowerOutput\r\n"), std::string::npos);
    // The tags beyond the first table follow it, and each reads as its attribute code.
    EXPECT_NE(report.find("\r\nminerAmount\r\nrateOfFire\r\noptimalRange\r\ntrackingSpeed\r\nshieldBoost\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("\r\narmorExplosiveResistance\r\narmorResistance\r\n"), std::string::npos);
    TEffects scratch;
    TFXProcessor tags(scratch);
    const std::pair<const char*, int> codes[] = {{"RATEOFFIRE", 21},         {"optimalRange", 18},
                                                 {"trackingSpeed", 19},      {"shieldBoost", 28},
                                                 {"shieldEmResistance", 32}, {"armorExplosiveResistance", 39},
                                                 {"armorResistance", 27}};
    for (const auto& [tag, code] : codes)
        EXPECT_EQ(tags.TagCode(tag), code) << tag;
    EXPECT_NE(report.find("currently unknown to Keelhaven:\r\n \r\n<weird>\r\nturretSpeed\r\n\r\n"), std::string::npos);

    // Ship-type effects link to the weapons of their kind and size.
    const TShip* inc = data.ships.FindByName("Incursus");
    ASSERT_NE(inc, nullptr);
    EXPECT_EQ(inc->shipTypeEffects[0]->TypeName, "RoF_Hybrid_S");
    // The blaster has no charge size in the fixture, so only a rate-of-fire effect without size
    // would link to it.
    EXPECT_TRUE(inc->shipTypeEffects[0]->AffectedModules.empty());
}

TEST(SkillEffects, LinkingRules)
{
    TModuleList modules;
    modules.Load("<m><type><typeName>Small Blaster</typeName><bonus><chargeGroup>Hybrid Ammo</chargeGroup>"
                 "<chargeSize>Small</chargeSize></bonus></type>"
                 "<type><typeName>Large Blaster</typeName><bonus><chargeGroup>Hybrid Ammo</chargeGroup>"
                 "<chargeSize>Large</chargeSize></bonus></type>"
                 "<type><typeName>Booster</typeName><bonus><shieldBonus>20</shieldBonus></bonus></type>"
                 "<type><typeName>Miner</typeName><bonus><miningAmount>40</miningAmount></bonus></type></m>");
    for (const auto& e : modules)
        TMasterProcessor::DeriveWeaponClass(*e.object);
    TShipList ships;
    ships.Load("<s><type><typeName>S</typeName></type></s>",
               "<e><ship><name>S</name><effect><type>RoF_Hybrid_L</type></effect><effect><type>dmg_Hybrid</type>"
               "</effect><effect><type>RoF_Hybrid</type></effect><effect><type>shieldBoost</type></effect>"
               "<effect><type>cap_Miner_S</type></effect></ship></e>");
    TEffects fx;
    fx.modules = &modules;
    fx.ships = &ships;
    LinkShipEffects(fx);
    auto names = [](const TEffect& e) {
        std::string s;
        for (const TModule* m : e.AffectedModules)
            s += m->typeName + ";";
        return s;
    };
    const auto& list = ships.Object(0)->shipTypeEffects;
    EXPECT_EQ(names(*list[0]), "Large Blaster;");
    EXPECT_EQ(names(*list[1]), "");
    EXPECT_EQ(names(*list[2]), "Small Blaster;Large Blaster;");
    EXPECT_EQ(names(*list[3]), "Booster;");
    EXPECT_EQ(names(*list[4]), "Miner;");
}

} // namespace
} // namespace kh

#include "common/datetime.h"
#include "common/file_io.h"
#include "data/module.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

#include <utime.h>

namespace kh {
namespace {

class Modules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skills.LoadXmlText(test::ReadAll(folder.Data("skills.xml")));
        list.skills = &skills;
        list.progress = [this](std::string_view text, int done, int total) {
            calls.push_back(std::string(text) + " " + std::to_string(done) + "/" + std::to_string(total));
        };
        list.Load(TZLib::Unpack(folder.Data("modules.pak")));
    }
    test::ProgramFolder folder;
    TBaseSkillSet skills;
    TModuleList list;
    std::vector<std::string> calls;
};

TEST_F(Modules, ReadsTheModuleData)
{
    ASSERT_EQ(list.Count(), 6u);
    EXPECT_TRUE(list.loaded);
    EXPECT_EQ(list.version, 12);
    EXPECT_EQ(FormatCompactDateTime(list.generated), "20080116120000");
    const TModule* blaster = list.Find("light ion blaster i");
    ASSERT_NE(blaster, nullptr);
    EXPECT_EQ(blaster->owner, &list);
    EXPECT_EQ(blaster->typeID, 561);
    EXPECT_EQ(blaster->groupID, 100);
    EXPECT_EQ(blaster->typeIcon, "icon_561");
    EXPECT_EQ(blaster->typeSlot, kSlotHigh);
    EXPECT_EQ(blaster->cpu, 6);
    EXPECT_EQ(blaster->power, 1.5);
    EXPECT_EQ(blaster->trackingSpeed, 0.42); // either decimal mark
    EXPECT_TRUE(blaster->chargeGroups.test(0) && blaster->chargeGroups.test(2));
    EXPECT_EQ(blaster->chargeGroups.count(), 2u);
    ASSERT_EQ(blaster->requiredSkills.size(), 1u);
    EXPECT_EQ(blaster->requiredSkills[0].line, "Small Hybrid Turret=1");
    EXPECT_EQ(blaster->requiredSkills[0].skill, skills.FindSkill("Small Hybrid Turret"));
    EXPECT_TRUE(IsUnset(blaster->falloff));
    EXPECT_EQ(blaster->basePrice, 0); // no price in the data: zero, not unset

    const TModule* charge = list.FindByTypeID(222);
    EXPECT_EQ(charge->launcherGroup, 4);
    EXPECT_EQ(charge->chargeSize, 2);
    EXPECT_EQ(charge->typeSlot, kSlotNone);
    EXPECT_EQ(charge->chargeGroup1, 85);
    EXPECT_EQ(list.Find("Miner I")->typeSlot, kSlotHigh);
    EXPECT_EQ(list.Find("Skill Hardwiring")->typeSlot, kSlotMedium);

    const TModule* hardener = list.Find("Armor EM Hardener I");
    EXPECT_EQ(hardener->typeSlot, kSlotLow);
    EXPECT_DOUBLE_EQ(hardener->emDamageResonanceMultiplier, 0.5);
    EXPECT_TRUE(IsUnset(hardener->kineticDamageResonanceMultiplier)); // "oops" stays unset
    EXPECT_EQ(hardener->ResistanceLayer(), kResistanceArmor);
    EXPECT_EQ(blaster->ResistanceLayer(), kResistanceNone);
    EXPECT_EQ(hardener->launcherGroup, 8);
}

TEST_F(Modules, UnknownNamesAreListedOnce)
{
    EXPECT_EQ(list.missedAttributes,
              (std::vector<std::string>{"sparkle", "unknown chargegroup: Mystery Ammo[ Miner I]",
                                        "unknown launchergroup: Banana Launcher[ Armor EM Hardener I]"}));
    EXPECT_TRUE(list.Find("Miner I")->chargeGroups.none());
}

TEST_F(Modules, ProgressAfterEveryRecordThenUpdate)
{
    ASSERT_GT(calls.size(), 10u);
    EXPECT_EQ(calls.front(), "loading modules 0/6"); // the declared count comes first
    EXPECT_EQ(calls[calls.size() - 2], "loading modules 6/6");
    EXPECT_EQ(calls.back(), "update 0/0");
}

TEST_F(Modules, Descriptions)
{
    EXPECT_EQ(list.DescriptionOf(*list.Find("Miner I")), kNoDescription);
    EXPECT_TRUE(list.LoadDescriptions(folder.Data("descriptions.dat")));
    EXPECT_EQ(list.DescriptionOf(*list.FindByTypeID(561)), "A small but powerful blaster.");
    EXPECT_FALSE(list.LoadDescriptions(folder.Data("none.dat")));
}

TEST_F(Modules, MarketPathsAndTheirCache)
{
    list.progress = nullptr;
    const auto market = folder.Data("market.txt");
    const auto cacheDir = folder.Path() / "data";
    ASSERT_TRUE(list.LoadMarket(market, cacheDir));
    EXPECT_EQ(list.GroupNamePath(100), "hybrid charges#ammunition & charges#");
    EXPECT_EQ(list.GroupIdPath(100), "100#11#");
    EXPECT_EQ(list.GroupIdPath(101), "101#100#11#");
    EXPECT_EQ(list.GroupIdPath(600), "");
    EXPECT_EQ(list.marketLines.size(), 6u);
    EXPECT_TRUE(list.MatchesMarketPath(100, "hybrid"));
    EXPECT_TRUE(list.MatchesMarketPath(100, "Ammunition & Charges"));
    EXPECT_FALSE(list.MatchesMarketPath(100, "charges"));
    EXPECT_TRUE(list.MatchesMarketPath(100, "*charges*"));
    EXPECT_FALSE(list.MatchesMarketPath(100, "*"));
    EXPECT_FALSE(list.MatchesMarketPath(999, "*a*"));

    // A valid cache is used as it is (a changed cache line shows it was not rebuilt).
    std::string names = test::ReadAll(cacheDir / "groupCache.txt");
    EXPECT_EQ(names.rfind("# this cachefile was auto-generated on ", 0), 0u);
    EXPECT_NE(names.find("marketFileDate=" + FormatCompactDateTime(GetFileDate(market))), std::string::npos);
    size_t at = names.find("100=");
    names.replace(at, 4, "100=cached#");
    ASSERT_TRUE(WriteFileAtomic(cacheDir / "groupCache.txt", names));
    TModuleList again;
    ASSERT_TRUE(again.LoadMarket(market, cacheDir));
    EXPECT_EQ(again.GroupNamePath(100), "cached#hybrid charges#ammunition & charges#");
    EXPECT_EQ(again.marketLines.size(), 6u);

    // Touching the market file rebuilds both caches.
    utimbuf t{1000000000, 1000000000};
    ASSERT_EQ(utime(market.c_str(), &t), 0);
    TModuleList touched;
    ASSERT_TRUE(touched.LoadMarket(market, cacheDir));
    EXPECT_EQ(touched.GroupNamePath(100), "hybrid charges#ammunition & charges#");
    EXPECT_EQ(list.groupIdPaths, touched.groupIdPaths);
}

TEST(Market, ParentAfterChildAndMissingFile)
{
    test::TempDir dir;
    auto market = dir.Write("market.txt", "x\t5\t6\tChild\nx\t6\t\tParent\nx\tabc\t\tBad\nx\t1000\t\tOut\n");
    TModuleList list;
    int progress = 0;
    list.progress = [&](std::string_view text, int, int total) {
        EXPECT_EQ(text, "load market");
        EXPECT_EQ(total, 4);
        ++progress;
    };
    ASSERT_TRUE(list.LoadMarket(market, dir.Path()));
    EXPECT_EQ(list.GroupNamePath(5), "child#"); // the parent stands on a later line
    EXPECT_EQ(list.GroupNamePath(6), "parent#");
    EXPECT_EQ(progress, 4);
    std::string ids = test::ReadAll(dir / "groupCacheID.txt");
    EXPECT_NE(ids.find("5=5#\n6=6#\n"), std::string::npos);
    EXPECT_EQ(ids.find("1000="), std::string::npos);

    test::TempDir empty;
    TModuleList none;
    EXPECT_FALSE(none.LoadMarket(empty / "market.txt", empty.Path()));
    EXPECT_TRUE(std::filesystem::exists(empty / "groupCache.txt"));
    std::string problem;
    TModuleList unwritable;
    EXPECT_TRUE(unwritable.LoadMarket(market, dir / "no" / "such", &problem));
    EXPECT_NE(problem.find("groupCache.txt"), std::string::npos);
    EXPECT_EQ(unwritable.GroupNamePath(6), "parent#"); // paths are still there
}

TEST(Templates, NeutralValuesAndLogic)
{
    TModuleList templates;
    templates.Load(R"(<t>
      <type><typeName>nothing all</typeName><matchLogic>AND</matchLogic></type>
      <type><typeName>nothing any</typeName><matchLogic>OR</matchLogic></type>
      <type><typeName>cap</typeName><matchLogic>AND</matchLogic><matchType>&gt;</matchType><dataType>4</dataType>
        <bonus><capacitorNeed>0</capacitorNeed><basePrice>5</basePrice></bonus></type>
      <type><typeName>cpu</typeName><matchLogic>AND</matchLogic><matchType>&lt;</matchType>
        <bonus><cpuMultiplier>0.9</cpuMultiplier></bonus></type>
      <type><typeName>either</typeName><matchType>=</matchType><matchLogic>any</matchLogic>
        <bonus><falloff>100</falloff><trackingSpeed>0.5</trackingSpeed></bonus></type>
    </t>)");
    ASSERT_EQ(templates.Count(), 5u);
    EXPECT_EQ(templates.Find("cap")->dataType, 4);
    EXPECT_EQ(templates.Find("cap")->matchType, 1);
    EXPECT_EQ(templates.Find("either")->matchLogic, 1);

    EXPECT_EQ(templates.Find("cpu")->matchLogic, 0);
    TModule plain, zeroCap, usesCap, cpu1, cpu08, tracker;
    zeroCap.capacitorNeed = 0;
    usesCap.capacitorNeed = 12;
    cpu1.cpuMultiplier = 1;
    cpu08.cpuMultiplier = 0.8;
    tracker.trackingSpeed = 0.5;
    auto t = [&](const char* n) { return *templates.Find(n); };
    EXPECT_TRUE(MatchesTemplate(plain, t("nothing all")));
    EXPECT_FALSE(MatchesTemplate(plain, t("nothing any")));
    EXPECT_TRUE(MatchesTemplate(usesCap, t("cap")));
    EXPECT_FALSE(MatchesTemplate(zeroCap, t("cap")));
    EXPECT_FALSE(MatchesTemplate(plain, t("cap")));
    EXPECT_FALSE(MatchesTemplate(cpu1, t("cpu")));
    EXPECT_TRUE(MatchesTemplate(cpu08, t("cpu")));
    EXPECT_TRUE(MatchesTemplate(tracker, t("either")));
    EXPECT_FALSE(MatchesTemplate(plain, t("either")));
    EXPECT_EQ(NeutralValue("capBoostMultipler"), 1.0);
    EXPECT_EQ(NeutralValue("cpu"), 0.0);
}

} // namespace
} // namespace kh

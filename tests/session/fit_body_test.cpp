// What a pilot brings and a hull is built of, on the bundled data: implants, boosters, a strategic
// cruiser's subsystems and a tactical destroyer's mode, through the fit, its text and its file.
#include "dogma/dogma_data.h"
#include "fit/fit.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/game_rules.h"
#include "session/game_data.h"
#include "session/recorder.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

class FitBody : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::BundledProgramFolder();
        data_ = new TGameData();
        test::Recorder recorder;
        RunDataLoadSteps(*data_, AppPaths(folder_->Path()), recorder, SystemClock::Instance());
    }
    static void TearDownTestSuite()
    {
        delete data_;
        delete folder_;
    }

    const TModule* Item(const char* name) const
    {
        const TModule* m = data_->modules.Find(name);
        EXPECT_NE(m, nullptr) << name;
        return m;
    }
    // A text read and put into a fit as a paste does; what it left out, in `leftOut`.
    void Paste(TFit& fit, const std::string& text, std::string* leftOut = nullptr) const
    {
        const TFitText read = ReadFitText(text, data_->ships, data_->modules, data_->gameRules.get());
        ASSERT_TRUE(read.ok) << read.error;
        std::vector<std::string> notPlaced;
        ASSERT_TRUE(ApplySetup(fit, read.setup, data_->ships, data_->modules, &notPlaced));
        if (leftOut)
            *leftOut = read.Report() + JoinLeftOut(notPlaced);
    }
    int Open(const TFit& fit, int row) const
    {
        int n = 0;
        for (const TSlot& s : fit.Slots()[static_cast<size_t>(row)])
            n += s.Enabled ? 1 : 0;
        return n;
    }

    static test::BundledProgramFolder* folder_;
    static TGameData* data_;
};
test::BundledProgramFolder* FitBody::folder_ = nullptr;
TGameData* FitBody::data_ = nullptr;

constexpr const char* kTengu = "[Tengu, Body test]\n"
                               "Ballistic Control System II\n\n"
                               "50MN Microwarpdrive II\nLarge Shield Extender II\n\n"
                               "Heavy Missile Launcher II, Scourge Fury Heavy Missile\n"
                               "Heavy Missile Launcher II, Scourge Fury Heavy Missile\n\n"
                               "Medium Core Defense Field Extender I\n\n"
                               "Tengu Core - Augmented Graviton Reactor\n"
                               "Tengu Defensive - Supplemental Screening\n"
                               "Tengu Offensive - Support Processor\n"
                               "Tengu Propulsion - Fuel Catalyst\n\n"
                               "Hornet EC-300 x2\n\n"
                               "Zainou 'Snapshot' Heavy Missiles HM-705\n"
                               "High-grade Snake Alpha\n\n"
                               "Synth Blue Pill Booster\n";

// A fit text with every block comes back whole from the fit, written and read again, and from its
// set-up file.
TEST_F(FitBody, TextAndFileCarryEveryBlock)
{
    TFit fit(&data_->effects, data_->gameRules.get());
    std::string leftOut;
    Paste(fit, kTengu, &leftOut);
    EXPECT_EQ(leftOut, "");
    const TFitBody& body = fit.Body();
    EXPECT_EQ(body.implants.size(), 2u);
    EXPECT_EQ(body.implants.front()->typeName, "High-grade Snake Alpha"); // slot 1 before slot 7
    ASSERT_EQ(body.boosters.size(), 1u);
    for (const TModule* s : body.subsystems)
        EXPECT_NE(s, nullptr);
    // The subsystems open the slots (7 high, 6 medium, 4 low) and the drone bay.
    EXPECT_EQ(Open(fit, kSlotHigh), 7);
    EXPECT_EQ(Open(fit, kSlotMedium), 6);
    EXPECT_EQ(Open(fit, kSlotLow), 4);
    EXPECT_TRUE(fit.TakesSubsystems());
    ASSERT_EQ(fit.Drones().size(), 1u);
    EXPECT_EQ(fit.Drones()[0].count, 2);

    const std::string text = WriteFitText(fit, "Body test");
    // Subsystems after the rigs, implants and boosters after the drones.
    const size_t rig = text.find("Medium Core Defense"), sub = text.find("Tengu Core"), drone = text.find("Hornet"),
                 implant = text.find("High-grade Snake"), booster = text.find("Synth Blue Pill");
    EXPECT_TRUE(rig < sub && sub < drone && drone < implant && implant < booster) << text;
    TFit again(&data_->effects, data_->gameRules.get());
    Paste(again, text, &leftOut);
    EXPECT_EQ(leftOut, "");
    EXPECT_TRUE(again.State() == fit.State()) << text;

    TFit loaded(&data_->effects, data_->gameRules.get());
    TSTProcessor reader;
    reader.ReadSetupText(SetupFileText(fit));
    std::vector<std::string> notPlaced;
    ASSERT_TRUE(ApplySetup(loaded, *reader.setup, data_->ships, data_->modules, &notPlaced));
    EXPECT_TRUE(notPlaced.empty()) << JoinLeftOut(notPlaced);
    EXPECT_TRUE(loaded.State() == fit.State());
}

// A subsystem that closes slots keeps what they held aside, and puts it back when they open again.
TEST_F(FitBody, ClosedSlotsKeepTheirModules)
{
    TFit fit(&data_->effects, data_->gameRules.get());
    Paste(fit, kTengu);
    for (int n = 2; n <= 4; ++n)
        fit.SetModule(fit.Slot(kSlotLow, n), Item("Damage Control II"));
    const TFitState full = fit.State();
    // The amplification node opens one low slot where the supplemental screening opens two.
    ASSERT_TRUE(fit.PutInBody(Item("Tengu Defensive - Amplification Node")));
    EXPECT_EQ(Open(fit, kSlotLow), 3);
    EXPECT_EQ(Open(fit, kSlotMedium), 7);
    ASSERT_EQ(fit.LeftOut().size(), 1u);
    EXPECT_EQ(fit.LeftOut()[0].module->typeName, "Damage Control II");
    EXPECT_FALSE(fit.Slot(kSlotLow, 4).Enabled);
    ASSERT_TRUE(fit.PutInBody(Item("Tengu Defensive - Supplemental Screening")));
    EXPECT_TRUE(fit.LeftOut().empty());
    EXPECT_TRUE(fit.State() == full);
    // Another hull's subsystem is refused, with the reason.
    EXPECT_FALSE(fit.PutInBody(Item("Loki Core - Immobility Drivers")));
    EXPECT_NE(fit.LastRefusal().find("Loki Core - Immobility Drivers"), std::string::npos);
}

// One implant a slot; a booster's main effect counts and its side effects do not.
TEST_F(FitBody, ImplantsAndBoosters)
{
    TFit fit(&data_->effects, data_->gameRules.get());
    fit.SetShip(data_->ships.FindByName("Rifter"));
    ASSERT_TRUE(fit.PutInBody(Item("Inherent Implants 'Noble' Hull Upgrades HG-1005")));
    ASSERT_TRUE(fit.PutInBody(Item("Inherent Implants 'Noble' Hull Upgrades HG-1008")));
    ASSERT_EQ(fit.Body().implants.size(), 1u);
    EXPECT_EQ(fit.Body().implants[0]->typeName, "Inherent Implants 'Noble' Hull Upgrades HG-1008");
    const double armor = fit.Result().ship.armorHP;
    fit.RemoveFromBody(fit.Body().implants[0]);
    EXPECT_GT(armor, fit.Result().ship.armorHP);

    // A Standard Crash Booster cuts armor by chance only: the armor stays.
    const double bare = fit.Result().ship.armorHP;
    ASSERT_TRUE(fit.PutInBody(Item("Standard Crash Booster")));
    EXPECT_DOUBLE_EQ(fit.Result().ship.armorHP, bare);
    // Ship changes keep what the pilot brings.
    fit.SetShip(data_->ships.FindByName("Slasher"));
    EXPECT_EQ(fit.Body().boosters.size(), 1u);
}

// A tactical destroyer starts in its defense mode; a line naming one of its modes selects it
// wherever it stands, and the text writes it last; another ship's mode is none of its own.
TEST_F(FitBody, Modes)
{
    TFit fit(&data_->effects, data_->gameRules.get());
    fit.SetShip(data_->ships.FindByName("Jackdaw"));
    ASSERT_EQ(fit.Modes().size(), 3u);
    const TDogmaType* defense = data_->gameRules->TypeByName("Jackdaw Defense Mode");
    ASSERT_NE(defense, nullptr);
    EXPECT_EQ(fit.Body().mode, static_cast<int32_t>(defense->typeID));
    EXPECT_EQ(ModeCaption("Jackdaw Propulsion Mode", "Jackdaw"), "Propulsion");
    EXPECT_EQ(ModeCaption("Jackdaw Propulsion Mode", "Svipul"), "Jackdaw Propulsion");
    EXPECT_FALSE(fit.TakesSubsystems());
    const TDogmaType* other = data_->gameRules->TypeByName("Svipul Sharpshooter Mode");
    EXPECT_FALSE(fit.SetMode(static_cast<int32_t>(other->typeID)));

    Paste(fit, "[Jackdaw, Mode test]\nJackdaw Propulsion Mode\n\nLight Missile Launcher II\n");
    const TDogmaType* propulsion = data_->gameRules->TypeByName("Jackdaw Propulsion Mode");
    EXPECT_EQ(fit.Body().mode, static_cast<int32_t>(propulsion->typeID));
    const std::string text = WriteFitText(fit, "Mode test");
    EXPECT_TRUE(text.ends_with("\nJackdaw Propulsion Mode\n")) << text;
    std::string leftOut;
    Paste(fit, "[Rifter, x]\nJackdaw Propulsion Mode\n", &leftOut);
    EXPECT_NE(leftOut.find("Jackdaw Propulsion Mode"), std::string::npos);
    EXPECT_EQ(fit.Body().mode, 0);
}

} // namespace
} // namespace kh

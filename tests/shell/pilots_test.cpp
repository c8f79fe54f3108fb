// Characters of one's own in the window: pasted skills make a pilot the list offers and the fit
// follows, copies, renames and deletions (asking first), implants given to the pilot, the
// training plan on the clipboard.
#include "characters/own_characters.h"
#include "fit/requirements.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/game_rules.h"
#include "shell/main_window.h"
#include "support/bundled_data.h"
#include "support/scripted_dialogs.h"
#include "support/window_app.h"
#include "ui/fit_form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kh {
namespace {

namespace fs = std::filesystem;

class PilotsTest : public test::WindowSuite
{
protected:
    PilotsTest()
    {
        // The characters of this test's own: a home of their own.
        const char* before = std::getenv("XDG_DATA_HOME");
        before_ = before ? before : "";
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        auto script = std::make_unique<test::ScriptedDialogs>();
        dialogs = script.get();
        window = std::make_unique<TMainWindow>(AppPaths(folder.Path()), std::move(script));
        window->RunLoadSequence();
    }
    ~PilotsTest() override
    {
        window.reset();
        setenv("XDG_DATA_HOME", before_.c_str(), 1);
    }
    int IndexOf(std::string_view name) const
    {
        const auto& list = window->CharacterList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].caption == name)
                return static_cast<int>(i);
        return -1;
    }
    void PasteVexor()
    {
        const TGameData& d = window->Data();
        const TFitText read = ReadFitText("[Vexor, V]\nDamage Control II\nMedium Armor Repairer II\n\n\n"
                                          "Heavy Ion Blaster II, Void M\nHeavy Ion Blaster II, Void M\n\n\n"
                                          "Hammerhead II x5\n",
                                          d.ships, d.modules, d.gameRules.get());
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_TRUE(ApplySetup(window->Fit(), read.setup, d.ships, d.modules));
    }

    test::TempDir home;
    test::BundledProgramFolder folder;
    test::ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TMainWindow> window;
    std::string before_;
};

TEST_F(PilotsTest, PastedSkillsMakeAPilotTheFitFollows)
{
    PasteVexor();
    window->SelectCharacter(IndexOf("all skills 5"));
    const std::string allFive = window->FitForm().DerivedLabel("dps")->text().toStdString();
    ASSERT_TRUE(window->ImportSkills("Ren Kaito", "Spaceship Command III\nGallente Cruiser 1\nGunnery 3\n"
                                                  "Medium Hybrid Turret 1\nDrones 1\nWarp Drive Art 4\n"));
    // Listed last, selected, its skills the fit's.
    const int ren = IndexOf("Ren Kaito");
    ASSERT_EQ(ren, static_cast<int>(window->CharacterList().size()) - 1);
    EXPECT_TRUE(window->CharacterList()[static_cast<size_t>(ren)].own);
    EXPECT_EQ(window->findChild<QListWidget*>("charList")->currentRow(), ren);
    TCharacter* pilot = window->SelectedOwnCharacter();
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(window->Fit().SelectedCharacter(), pilot);
    const std::string gunneryThree = window->FitForm().DerivedLabel("dps")->text().toStdString();
    EXPECT_NE(gunneryThree, allFive);
    // Gunnery raised to V in the editor: the fit changes with it, and the file keeps it.
    std::vector<TSkillLevel> levels;
    for (size_t i = 0; i < pilot->skills.Count(); ++i)
        levels.push_back({pilot->skills[i]->base, pilot->skills[i]->Level()});
    for (TSkillLevel& l : levels)
        if (l.skill->name == "Gunnery")
            l.level = 5;
    ASSERT_TRUE(window->ApplySkillLevels(*pilot, levels));
    EXPECT_NE(window->FitForm().DerivedLabel("dps")->text().toStdString(), gunneryThree);
    TOwnCharacters reread(home.Path() / "keelhaven" / "characters", window->Data().skills, nullptr);
    EXPECT_TRUE(reread.Load().empty());
    ASSERT_NE(reread.Find("Ren Kaito"), nullptr);
    EXPECT_EQ(reread.Find("Ren Kaito")->SkillLevel("Gunnery"), 5);
    // The plan for what is still to train, as the game takes it.
    window->CopyTrainingPlan();
    const std::string plan = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(plan, SkillPlanText(BuildRequirementQueue(pilot, window->Fit())));
    EXPECT_NE(plan.find("Medium Hybrid Turret 2\n"), std::string::npos) << plan; // the blasters' Tech II
    // A refused list changes nothing.
    dialogs->expectedMessages.push_back(
        "The skills were not imported: line 2: \"Gunnery 9\": a level is 0 to 5 (or I to V)");
    EXPECT_FALSE(window->ImportSkills("Ren Kaito", "Drones 5\nGunnery 9\n"));
    EXPECT_EQ(pilot->SkillLevel("Drones"), 1);
}

TEST_F(PilotsTest, CopiedRenamedDeletedAndGivenTheFitsImplants)
{
    // "all skills 4" copied: a pilot of one's own with every skill at 4.
    window->SelectCharacter(IndexOf("all skills 4"));
    dialogs->inputs.push_back("Quad");
    window->NewCharacter(true);
    TCharacter* quad = window->SelectedOwnCharacter();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->name, "Quad");
    EXPECT_EQ(quad->SkillLevel("Gunnery"), 4);
    dialogs->inputs.push_back("Quad Prime");
    window->RenameCharacter();
    EXPECT_GE(IndexOf("Quad Prime"), 0);
    EXPECT_TRUE(fs::exists(home.Path() / "keelhaven" / "characters" / "Quad Prime.character"));
    // The fit's implants become the pilot's: the fit without its own shows them.
    PasteVexor();
    const TModule* implant = window->Data().modules.Find("Inherent Implants 'Noble' Hull Upgrades HG-1005");
    ASSERT_NE(implant, nullptr);
    window->History().Run([&] { window->Fit().PutInBody(implant); });
    window->GiveFitImplantsToPilot();
    EXPECT_TRUE(window->Fit().Body().implants.empty());
    ASSERT_EQ(quad->implantItems.size(), 1u);
    EXPECT_EQ(DogmaFitOf(window->Fit().Result())->Input().implants,
              std::vector<uint32_t>{static_cast<uint32_t>(implant->typeID)});
    QTreeWidget* body = window->FitForm().BodyList();
    ASSERT_EQ(body->topLevelItemCount(), 1);
    EXPECT_EQ(body->topLevelItem(0)->text(0).toStdString(), implant->typeName);
    EXPECT_TRUE(body->topLevelItem(0)->text(1).startsWith("the pilot's"))
        << body->topLevelItem(0)->text(1).toStdString();
    // Deleted after asking: No keeps it, Yes takes it and its file.
    dialogs->answers.push_back(TAnswer::No);
    window->DeleteCharacter();
    EXPECT_GE(IndexOf("Quad Prime"), 0);
    dialogs->answers.push_back(TAnswer::Yes);
    window->DeleteCharacter();
    EXPECT_LT(IndexOf("Quad Prime"), 0);
    EXPECT_FALSE(fs::exists(home.Path() / "keelhaven" / "characters" / "Quad Prime.character"));
    EXPECT_EQ(window->Fit().SelectedCharacter(), nullptr);
}

} // namespace
} // namespace kh

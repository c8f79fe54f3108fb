// The skills editor: levels by group and by search, prerequisites raised when the player agrees,
// undo, the total; and a pilot of the game's JSON computing as the same levels typed in it.
#include "characters/own_characters.h"
#include "characters/skill_import.h"
#include "dogma/dogma_stats.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/game_rules.h"
#include "support/scripted_dialogs.h"
#include "ui/skills_editor.h"

#include "fit_form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace kh {
namespace {

using test::FitFormFixture;

class SkillsEditorTest : public FitFormFixture
{
protected:
    const TBaseSkill* Skill(const char* name) const { return Data().skills.FindSkill(name); }
};

TEST_F(SkillsEditorTest, GroupsSearchPrerequisitesAndUndo)
{
    TCharacter pilot(Data().skills);
    SetAllSkillLevels(pilot, 0);
    test::ScriptedDialogs dialogs;
    TSkillsEditor editor(pilot, dialogs);
    EXPECT_EQ(editor.TotalLabel()->text(), "0 skill points");
    // Searching shows the skills whose names hold the text, in their groups.
    editor.Search()->setText("hybrid turret");
    int shown = 0;
    for (int g = 0; g < editor.Tree()->topLevelItemCount(); ++g)
        for (int i = 0; i < editor.Tree()->topLevelItem(g)->childCount(); ++i)
            shown += editor.Tree()->topLevelItem(g)->child(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 4); // small, medium, large and capital
    // Medium Hybrid Turret V needs Gunnery and Small Hybrid Turret: raised with it when agreed.
    dialogs.answers.push_back(TAnswer::Yes);
    editor.SetSkills({Skill("Medium Hybrid Turret")}, 5);
    EXPECT_EQ(editor.Levels().Level(Skill("Medium Hybrid Turret")), 5);
    EXPECT_EQ(editor.Levels().Level(Skill("Gunnery")), 3);
    EXPECT_EQ(editor.Levels().Level(Skill("Small Hybrid Turret")), 3);
    EXPECT_EQ(editor.RowOf(Skill("Gunnery"))->text(1), "III");
    // Declined: the skill alone.
    dialogs.answers.push_back(TAnswer::No);
    editor.SetSkills({Skill("Large Hybrid Turret")}, 1);
    EXPECT_EQ(editor.Levels().Level(Skill("Large Hybrid Turret")), 1);
    EXPECT_EQ(editor.Levels().Level(Skill("Gallente Battleship")), 0);
    // A group row selected: each of its skills shown by the search.
    editor.Search()->clear();
    QTreeWidgetItem* group = editor.RowOf(Skill("Gunnery"))->parent();
    group->setSelected(true);
    editor.LevelBox()->setValue(2);
    dialogs.answers.push_back(TAnswer::No);
    editor.SetSelected();
    for (int i = 0; i < group->childCount(); ++i)
        EXPECT_EQ(group->child(i)->text(1), "II") << group->child(i)->text(0).toStdString();
    // Each change undone in turn.
    editor.UndoStep();
    EXPECT_EQ(editor.Levels().Level(Skill("Gunnery")), 3);
    editor.UndoStep();
    editor.UndoStep();
    EXPECT_EQ(editor.Levels().TotalSkillPoints(), 0);
    EXPECT_FALSE(editor.UndoButton()->isEnabled());
    editor.SetAll(5);
    TCharacter allFive(Data().skills);
    SetAllSkillLevels(allFive, 5);
    EXPECT_EQ(editor.Levels().TotalSkillPoints(), allFive.TotalSkillPoints());
}

// The game's JSON of a character's skills (mixed levels, an Alpha clone's below its trained), and
// the same levels set one by one in the editor: one pilot, one fit.
TEST_F(SkillsEditorTest, TheGamesJsonComputesAsTheSameLevelsTypedIn)
{
    const std::pair<const char*, int> levels[] = {{"Spaceship Command", 4},
                                                  {"Gallente Frigate", 5},
                                                  {"Gallente Destroyer", 3},
                                                  {"Gallente Cruiser", 4},
                                                  {"Gunnery", 5},
                                                  {"Small Hybrid Turret", 4},
                                                  {"Medium Hybrid Turret", 3},
                                                  {"Drones", 5},
                                                  {"Light Drone Operation", 4},
                                                  {"Medium Drone Operation", 2},
                                                  {"Drone Interfacing", 3},
                                                  {"Mechanics", 4},
                                                  {"Hull Upgrades", 3},
                                                  {"CPU Management", 5},
                                                  {"Power Grid Management", 4}};
    std::string json = "{\"skills\": [";
    for (size_t i = 0; i < std::size(levels); ++i) {
        const TBaseSkill* s = Data().skills.FindSkill(levels[i].first);
        ASSERT_NE(s, nullptr) << levels[i].first;
        json += std::string(i ? "," : "") + "{\"active_skill_level\": " + std::to_string(levels[i].second) +
                ", \"skill_id\": " + std::to_string(s->typeID) +
                ", \"skillpoints_in_skill\": " + std::to_string(SkillPointsForLevel(5, s->rank)) +
                ", \"trained_skill_level\": 5}";
    }
    json += "], \"total_sp\": 1000000, \"unallocated_sp\": 0}";
    const TSkillImport read = ReadSkills(json, Data().skills);
    ASSERT_TRUE(read.Ok()) << read.error;
    TCharacter imported(Data().skills);
    SetSkillLevels(imported, read.skills);

    TCharacter typed(Data().skills);
    SetAllSkillLevels(typed, 0);
    test::ScriptedDialogs dialogs;
    TSkillsEditor editor(typed, dialogs);
    for (const auto& [name, level] : levels) {
        dialogs.answers.push_back(TAnswer::No); // asked or not, the level alone
        editor.SetSkills({Data().skills.FindSkill(name)}, level);
    }
    SetSkillLevels(typed, editor.Levels().Levels());

    const TFitText fitText = ReadFitText("[Vexor, V]\nDamage Control II\nDrone Damage Amplifier II\n\n"
                                         "Medium Cap Battery II\n\nHeavy Ion Blaster II, Void M\n"
                                         "Heavy Ion Blaster II, Void M\n\n\nHammerhead II x5\n",
                                         Data().ships, Data().modules, Data().gameRules.get());
    ASSERT_TRUE(fitText.ok) << fitText.error;
    auto compute = [&](const TCharacter& pilot) {
        TFit game(&Data().effects, Data().gameRules.get(), clock);
        game.SetCharacter(&pilot);
        EXPECT_TRUE(ApplySetup(game, fitText.setup, Data().ships, Data().modules));
        const TDogmaFit* dogma = DogmaFitOf(game.Result());
        const TDogmaStats s = ComputeStats(*dogma);
        return std::tuple{dogma->Input().skills, s.TotalDps(), s.Ehp()[1], s.cpuUsed};
    };
    const auto a = compute(imported), b = compute(typed);
    EXPECT_EQ(std::get<0>(a), std::get<0>(b));
    EXPECT_EQ(std::get<1>(a), std::get<1>(b));
    EXPECT_EQ(std::get<2>(a), std::get<2>(b));
    EXPECT_EQ(std::get<3>(a), std::get<3>(b));
    EXPECT_EQ(imported.SkillLevel("Gunnery"), 5);
    EXPECT_EQ(imported.SkillLevel("Medium Drone Operation"), 2); // the active level, not the trained
}

} // namespace
} // namespace kh

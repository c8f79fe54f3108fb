#include "common/format.h"
#include "common/ini_file.h"
#include "fit/fit.h"
#include "fit/requirements.h"
#include "rules/calc.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "simulation/simulation.h"
#include "support/bundled_data.h"
#include "support/demo_roster.h"
#include "support/program_folder.h"
#include "support/scripted_dialogs.h"
#include "ui/cap_graph_form.h"
#include "ui/effect_tree.h"
#include "ui/fit_form.h"
#include "ui/notice_bar.h"
#include "ui/simulation_page.h"
#include "ui/titler.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace kh {
namespace {

namespace fs = std::filesystem;

class MainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The registry stand-in lives under XDG_CONFIG_HOME: keep the tests off the user's.
        static test::TempDir config;
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        // My fits live under XDG_DATA_HOME: the tests keep theirs off the user's too.
        static test::TempDir data;
        setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
        static int argc = 1;
        static char name[] = "test_shell";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete app_;
        app_ = nullptr;
    }
    static QApplication* app_;
};
QApplication* MainWindowTest::app_ = nullptr;

TEST_F(MainWindowTest, StartsOnAProgramFolderAndSavesSettingsWhenClosed)
{
    test::ProgramFolder folder;
    auto dialogs = std::make_unique<test::ScriptedDialogs>();
    TMainWindow window(AppPaths(folder.Path()), std::move(dialogs));
    EXPECT_TRUE(window.windowTitle().startsWith("Keelhaven - v"));
    EXPECT_TRUE(window.PlaceFromConfig()); // first run: maximised
    // Restored from maximised, the window is nine tenths of the screen (800x800 offscreen) or
    // as wide as its contents need, never larger than the screen.
    EXPECT_EQ(window.height(), 720);
    EXPECT_GE(window.width(), 720);
    EXPECT_LE(window.width(), 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto* status = window.findChild<QLabel*>("statusText");
    window.RunLoadSequence();
    EXPECT_EQ(status->text(), "done");
    auto* browsers = window.findChild<QTabWidget*>("PageControl");
    EXPECT_EQ(browsers->tabText(browsers->currentIndex()), "Ships");
    EXPECT_EQ(window.Data().ships.Count(), 2u);
    // The data steps, then the ship tree (for no character) and the module tree.
    EXPECT_EQ(window.Log().Lines().size(), 11u);
    std::string log = test::ReadAll(folder / "keelhaven.log");
    EXPECT_LT(log.find("build module tree start"), log.find("build ship tree start"));
    EXPECT_NE(log.find(" moduleTemplates load in "), std::string::npos);
    EXPECT_LT(log.find("FX linked in"), log.find("master load in")); // newest first
    EXPECT_TRUE(fs::exists(folder / "bonus.txt"));
    EXPECT_TRUE(fs::exists(folder / "missed_modules.txt"));
    EXPECT_TRUE(fs::exists(folder / "missed_ships.txt"));

    window.ShowProgress("loading modules", 42, 100);
    EXPECT_EQ(status->text(), "loading modules 42%");
    window.ShowProgress("update", 0, 0);
    EXPECT_EQ(status->text(), "update");

    window.showNormal();
    window.move(40, 30);
    window.resize(1240, 860);
    EXPECT_TRUE(window.close());
    TIniFile config(folder / "config.dat");
    EXPECT_EQ(config.ReadString("layout", "windowstate", ""), "normal");
    EXPECT_EQ(config.ReadInteger("layout", "width", 0), 1240);
    EXPECT_EQ(config.ReadInteger("layout", "height", 0), 860);
    EXPECT_TRUE(config.ReadBool("system", "loadKitOnStartup", false));
    EXPECT_EQ(config.ReadInteger("layout", "modulesTreeHeight", 0), 133);
}

// A laptop's 1280 x 720 holds the whole window: the fitting view scrolls up and down rather than
// making the window taller than the screen, and keeps its whole width.
TEST_F(MainWindowTest, FitsASmallScreen)
{
    test::ProgramFolder folder;
    TMainWindow window(AppPaths(folder.Path()), std::make_unique<test::ScriptedDialogs>());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.RunLoadSequence();
    window.resize(1280, 720);
    QApplication::processEvents();
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width(), 1280);
    EXPECT_LE(least.height(), 720);
    EXPECT_EQ(window.size(), QSize(1280, 720));
    auto* shipyard = window.findChild<QScrollArea*>("shipyardScroll");
    ASSERT_NE(shipyard, nullptr);
    EXPECT_FALSE(shipyard->horizontalScrollBar()->isVisible());
    EXPECT_GE(shipyard->viewport()->width(), shipyard->widget()->minimumSizeHint().width());
    // The fitting view whole without a pane dragged, the browsers' tabs all in view.
    EXPECT_GE(shipyard->viewport()->height(), shipyard->widget()->sizeHint().height());
    const QTabBar* tabs = window.findChild<QTabWidget*>("PageControl")->tabBar();
    EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width());
    // The pilots' names whole.
    auto* pilots = window.findChild<QListWidget*>("charList");
    EXPECT_GE(pilots->viewport()->width(), pilots->sizeHintForColumn(0));

    // Panes the player moved stay so, for the next run too; until then they fit the window.
    auto* columns = window.findChild<QSplitter*>("mainSplitter");
    const QList<int> fitted = columns->sizes();
    window.resize(1400, 720);
    QApplication::processEvents();
    EXPECT_GT(columns->sizes()[2], fitted[2]); // the browsers take the new width (up to a point)
    const int browsers = columns->sizes()[2];
    auto* handle = columns->handle(2);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 100));
    QTest::mouseMove(handle, QPoint(62, 100));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(62, 100));
    const QList<int> moved = columns->sizes();
    ASSERT_LT(moved[2], browsers - 40); // the player narrowed the browsers
    window.resize(1500, 720);
    QApplication::processEvents();
    EXPECT_EQ(columns->sizes()[2], moved[2]); // no longer fitted: the shipyard takes the width
    const QList<int> left = columns->sizes();
    ASSERT_TRUE(window.close());
    EXPECT_FALSE(TIniFile(folder / "config.dat").ReadString("layout", "columns", "").empty());
    TMainWindow again(AppPaths(folder.Path()), std::make_unique<test::ScriptedDialogs>());
    again.resize(1500, 720);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    again.RunLoadSequence();
    EXPECT_EQ(again.findChild<QSplitter*>("mainSplitter")->sizes(), left);
}

TEST_F(MainWindowTest, MissingDataFileShowsItsMessageAndRuns)
{
    test::ProgramFolder folder;
    fs::remove(folder.Data("skills.xml"));
    auto dialogs = std::make_unique<test::ScriptedDialogs>();
    dialogs->expectedMessages = {"critical: skills.xml not found!"};
    TMainWindow window(AppPaths(folder.Path()), std::move(dialogs));
    window.show();
    window.RunLoadSequence();
    EXPECT_EQ(window.Data().skills.Count(), 0u);
    EXPECT_EQ(window.Data().modules.Count(), 6u);
    EXPECT_EQ(window.findChild<QLabel*>("statusText")->text(), "done");
    window.close();
}

// The open fit and the character come back at the next start; the autosave is the window's, not
// the player's save: an unsaved fit comes back unsaved, and closing still asks.
TEST_F(MainWindowTest, KeepsTheLastFitAcrossARestart)
{
    test::ProgramFolder folder;
    test::TempDir home;
    test::ScopedEnv fits("XDG_DATA_HOME", home.Path().string());
    {
        auto dialogs = std::make_unique<test::ScriptedDialogs>();
        dialogs->answers = {TAnswer::No};
        TMainWindow window(AppPaths(folder.Path()), std::move(dialogs));
        window.RunLoadSequence();
        window.SelectCharacter(6); // all skills 5
        TFit& fit = window.Fit();
        ASSERT_TRUE(fit.SetShip(window.Data().ships.FindByName("Incursus")));
        fit.SetModule(fit.Slot(kSlotLow, 1), window.Data().modules.Find("Armor EM Hardener I"));
        fit.SetModule(fit.Slot(kSlotHigh, 2), window.Data().modules.Find("Light Ion Blaster I"));
        fit.SetAutoRepeat(fit.Slot(kSlotHigh, 2), true);
        EXPECT_TRUE(window.close()); // asked: No
    }
    EXPECT_TRUE(fs::exists(folder / "autosave.xml"));
    {
        auto dialogs = std::make_unique<test::ScriptedDialogs>();
        test::ScriptedDialogs* script = dialogs.get();
        TMainWindow window(AppPaths(folder.Path()), std::move(dialogs));
        window.RunLoadSequence();
        TFit& fit = window.Fit();
        ASSERT_NE(fit.ActiveShip(), nullptr);
        EXPECT_EQ(fit.ActiveShip()->typeName, "Incursus");
        EXPECT_EQ(fit.Slot(kSlotLow, 1).Module->typeName, "Armor EM Hardener I");
        EXPECT_TRUE(fit.Slot(kSlotHigh, 2).AutoRepeat);
        EXPECT_TRUE(fit.Modified());
        ASSERT_NE(fit.SelectedCharacter(), nullptr);
        EXPECT_EQ(fit.SelectedCharacter()->name, window.CharacterList()[6].character->name);
        // A cleared shipyard stays cleared.
        script->answers = {TAnswer::No};
        ASSERT_TRUE(fit.SetShip(nullptr));
        EXPECT_TRUE(window.close());
    }
    EXPECT_FALSE(fs::exists(folder / "autosave.xml"));
}

// The bundled data with a copy of the demo roster that config.dat points at, and a registry of the
// test's own.
struct RosterFolder
{
    RosterFolder()
    {
        folder.Write("config.dat", "[Qor Integration]\nRosterkeep=" + (roster / "rostkeep.exe").string() + "\n");
    }
    TMainWindowOptions Options()
    {
        TMainWindowOptions options;
        options.registry = &registry;
        return options;
    }
    test::BundledProgramFolder folder;
    std::filesystem::path roster = test::CopyDemoRoster(folder);
    test::TempDir config;
    TIniRegistry registry{config / "registry.ini"};
};

TEST_F(MainWindowTest, LoadsTheRosterAtStart)
{
    RosterFolder setup;
    TMainWindow window(AppPaths(setup.folder.Path()), std::make_unique<test::ScriptedDialogs>(),
                       SystemClock::Instance(), setup.Options());
    window.RunLoadSequence();
    const auto& list = window.CharacterList();
    // "no skills", the six all-skills characters and two visible pilots; one is hidden.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0].caption, "no skills");
    EXPECT_EQ(list[1].caption, "all skills 0");
    EXPECT_EQ(list[7].caption, "Tomas Rhee");
    EXPECT_EQ(list[8].caption, "Ilsa Dorne");
    EXPECT_EQ(window.findChild<QListWidget*>("charList")->count(), 9);
    EXPECT_EQ(window.Accounts().Count(), 2u);
    window.SelectCharacter(7);
    EXPECT_EQ(window.Fit().SelectedCharacter(), list[7].character);
    // The maker's menu offers the two other applications and the reload command.
    EXPECT_NE(window.findChild<QMenu*>("makerMenu"), nullptr);
    EXPECT_FALSE(fs::exists(setup.config / "registry.ini")); // tests never register themselves
    window.close();

    // The first start stamped the roster's files (the hidden pilot's too); later starts leave them be.
    std::map<fs::path, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& e : fs::directory_iterator(setup.roster / "xml"))
        files[e.path()] = {test::ReadAll(e.path()), fs::last_write_time(e.path())};
    EXPECT_NE(files[setup.roster / "xml" / "90000001.xml"].first.find("<UpdateTime>"), std::string::npos);
    for (int start = 0; start < 2; ++start) {
        TMainWindow again(AppPaths(setup.folder.Path()), std::make_unique<test::ScriptedDialogs>(),
                          SystemClock::Instance(), setup.Options());
        again.RunLoadSequence();
        again.close();
    }
    for (const auto& [file, was] : files) {
        EXPECT_EQ(test::ReadAll(file), was.first) << file;
        EXPECT_EQ(fs::last_write_time(file), was.second) << file;
    }
}

TEST_F(MainWindowTest, UnsavedFitAsksBeforeClosing)
{
    test::ProgramFolder folder;
    folder.Write("config.dat", "[system]\nloadKitOnStartup=0\n");
    auto dialogs = std::make_unique<test::ScriptedDialogs>();
    test::ScriptedDialogs* script = dialogs.get();
    TMainWindow window(AppPaths(folder.Path()), std::move(dialogs));
    window.RunLoadSequence();
    TFit& fit = window.Fit();
    fit.SetShip(window.Data().ships.FindByName("Incursus"));
    fit.SetModule(fit.Slot(kSlotLow, 1), window.Data().modules.Find("Armor EM Hardener I"));
    script->answers = {TAnswer::Cancel};
    EXPECT_FALSE(window.close()); // Cancel keeps the window and the fit
    EXPECT_NE(fit.ActiveShip(), nullptr);
    script->answers = {TAnswer::No};
    EXPECT_TRUE(window.close());
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    EXPECT_FALSE(fs::exists(folder / "autosave.xml"));

    // A pasted fit has not been saved either.
    ASSERT_TRUE(window.PasteFit("[Incursus, pasted]\nArmor EM Hardener I\n"));
    script->answers = {TAnswer::Cancel};
    EXPECT_FALSE(window.close());
    ASSERT_NE(fit.ActiveShip(), nullptr);
    script->answers = {TAnswer::No};
    EXPECT_TRUE(window.close());
}

// The Effects page follows the fit only while it is shown; the requirements follow every change,
// each row in its style; undo and redo go through the Edit menu's actions.
TEST_F(MainWindowTest, PagesRequirementsAndUndo)
{
    RosterFolder setup;
    TMainWindow window(AppPaths(setup.folder.Path()), std::make_unique<test::ScriptedDialogs>(),
                       SystemClock::Instance(), setup.Options());
    window.RunLoadSequence();
    auto* pages = window.findChild<QTabWidget*>("pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), "Effects");
    EXPECT_EQ(pages->tabText(1), "Skill Requirements");
    pages->setCurrentIndex(1); // the requirements in front: the effect page is left as it is
    window.SelectCharacter(7); // Tomas Rhee, mid-career
    TFit& fit = window.Fit();
    window.History().Do([&] { return fit.SetShip(window.Data().ships.FindByName("Megathron")); });
    window.History().Run(
        [&] { fit.SetModule(fit.Slot(kSlotHigh, 1), window.Data().modules.Find("Neutron Blaster Cannon I")); });
    EXPECT_TRUE(window.EffectLog()->Text().isEmpty());
    auto* queue = window.findChild<QTreeWidget*>("queueList");
    ASSERT_NE(queue, nullptr);
    ASSERT_GT(queue->topLevelItemCount(), 0); // he cannot fly a battleship yet
    const TRequirementView expected = BuildRequirementQueue(window.SelectedPilot(), fit);
    ASSERT_EQ(queue->topLevelItemCount(), static_cast<int>(expected.rows.size()));
    for (int i = 0; i < queue->topLevelItemCount(); ++i) {
        EXPECT_EQ(queue->topLevelItem(i)->text(0).toStdString(), expected.rows[static_cast<size_t>(i)].skill);
        EXPECT_EQ(queue->topLevelItem(i)->data(0, Qt::UserRole).toString().toStdString(),
                  expected.rows[static_cast<size_t>(i)].style);
    }
    EXPECT_EQ(window.findChild<QLineEdit*>("edTotal")->text().toStdString(), expected.total);

    pages->setCurrentIndex(0); // shown: written at once, and after every change
    const QString shown = window.EffectLog()->Text();
    // The bundled data computes by the game's rules: the page explains each changed attribute.
    EXPECT_TRUE(shown.startsWith("ship: Megathron\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("high slot 1: Neutron Blaster Cannon I\n")) << shown.toStdString();
    // On the page each changed attribute reads by the game's name in its unit, opening to the
    // modifiers behind it; the internal names stand beside them.
    TEffectTree* page = window.EffectLog();
    ASSERT_GT(page->topLevelItemCount(), 1);
    EXPECT_EQ(page->topLevelItem(0)->text(0), "ship: Megathron");
    const QTreeWidgetItem* gun = nullptr;
    for (int i = 0; i < page->topLevelItemCount(); ++i)
        if (page->topLevelItem(i)->text(0) == "high slot 1: Neutron Blaster Cannon I")
            gun = page->topLevelItem(i);
    ASSERT_NE(gun, nullptr);
    const QTreeWidgetItem* rate = nullptr;
    for (int i = 0; i < gun->childCount(); ++i)
        if (gun->child(i)->text(2) == "speed")
            rate = gun->child(i);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->text(0), "Rate of fire");
    EXPECT_TRUE(rate->text(1).contains(QString::fromUtf8(" s \u2192 ")) && rate->text(1).endsWith(" s"))
        << rate->text(1).toStdString();
    ASSERT_GE(rate->childCount(), 2);
    EXPECT_EQ(rate->child(0)->text(0), "base");
    EXPECT_FALSE(rate->child(1)->text(2).isEmpty()); // the effect's internal name
    EXPECT_TRUE(rate->toolTip(0).startsWith("speed of Neutron Blaster Cannon I: ")) << rate->toolTip(0).toStdString();
    window.History().Run([&] { fit.SetActive(fit.Slot(kSlotHigh, 1), false); });
    EXPECT_NE(window.EffectLog()->Text(), shown);

    auto* undo = window.findChild<QAction*>("acUndo");
    auto* redo = window.findChild<QAction*>("acRedo");
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_TRUE(fit.Slot(kSlotHigh, 1).Active);
    EXPECT_EQ(window.EffectLog()->Text(), shown);
    redo->trigger();
    EXPECT_FALSE(fit.Slot(kSlotHigh, 1).Active);
    // The keys: Ctrl+Z undoes and Ctrl+Shift+Z redoes (given once, it is no ambiguous shortcut).
    EXPECT_EQ(redo->shortcuts().count(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)), 1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(fit.Slot(kSlotHigh, 1).Active);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(fit.Slot(kSlotHigh, 1).Active);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(fit.Slot(kSlotHigh, 1).Active);
    undo->trigger();
    undo->trigger();
    undo->trigger();
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    EXPECT_FALSE(undo->isEnabled());
    window.close();
}

// A pilot's damaged character file does not stop the start: the warning naming it waits in the
// bar over the window, with no dialog to click away, and the other pilots load.
TEST_F(MainWindowTest, LoadWarningsGoToTheBar)
{
    RosterFolder setup;
    {
        std::ofstream damaged(setup.roster / "xml" / "90000001.xml", std::ios::trunc);
        damaged << "<characterSheet><name>Tomas";
    }
    TMainWindow window(AppPaths(setup.folder.Path()), std::make_unique<test::ScriptedDialogs>(),
                       SystemClock::Instance(), setup.Options());
    window.RunLoadSequence();
    ASSERT_FALSE(window.Notices().isHidden());
    ASSERT_FALSE(window.Notices().Lines().isEmpty());
    EXPECT_TRUE(window.Notices().Lines().join('\n').contains("90000001.xml"))
        << window.Notices().Lines().join('\n').toStdString();
    EXPECT_TRUE(window.Notices().Lines().front().startsWith("Warning: "));
    EXPECT_GE(window.CharacterList().size(), 8u);
    window.close();
}

// "Reload Character Data" brings in a pilot added to the roster since the start.
TEST_F(MainWindowTest, ReloadPicksUpANewPilot)
{
    RosterFolder setup;
    TMainWindow window(AppPaths(setup.folder.Path()), std::make_unique<test::ScriptedDialogs>(),
                       SystemClock::Instance(), setup.Options());
    window.RunLoadSequence();
    ASSERT_EQ(window.CharacterList().size(), 9u);
    TIniFile settings(setup.roster / "settings.dat");
    settings.WriteString("account.Borealis", "characters", "Ilsa Dorne#Nova Quinn");
    settings.WriteString("character.Nova Quinn", "ID", "90000009");
    ASSERT_TRUE(settings.UpdateFile());
    window.ReloadCharacterData();
    ASSERT_EQ(window.CharacterList().size(), 10u);
    EXPECT_EQ(window.CharacterList().back().caption, "Nova Quinn");
    EXPECT_EQ(window.findChild<QListWidget*>("charList")->count(), 10);
    window.close();
}

// "Load Ship Template" and "Save Ship Template" through the dialogs; a file that cannot be read
// leaves the fit as it was.
TEST_F(MainWindowTest, LoadAndSaveCommands)
{
    test::BundledProgramFolder folder;
    auto dialogs = std::make_unique<test::ScriptedDialogs>();
    test::ScriptedDialogs* script = dialogs.get();
    TMainWindow window(AppPaths(folder.Path()), std::move(dialogs));
    window.RunLoadSequence();
    script->expectedMessages = {"no active ship"};
    window.findChild<QAction*>("acSaveTemplate")->trigger();

    TFit& fit = window.Fit();
    fit.SetShip(window.Data().ships.FindByName("Rifter"));
    fit.SetModule(fit.Slot(kSlotLow, 1), window.Data().modules.Find("Damage Control I"));
    // Save As: named first, then a file chosen; ".xml" is added.
    script->inputs = {"mine"};
    script->fileNames = {(folder / "mine").string()};
    window.findChild<QAction*>("acSaveTemplateAs")->trigger();
    ASSERT_TRUE(fs::exists(folder / "mine.xml"));
    EXPECT_FALSE(fit.Modified());

    folder.Write("broken.xml", "not a set-up at all <");
    script->fileNames = {(folder / "broken.xml").string()};
    window.findChild<QAction*>("acLoadTemplate")->trigger();
    // Read in part: a warning in the bar over the window, no dialog to click away; Dismiss hides it.
    EXPECT_TRUE(script->shown.empty() || script->shown.back() != "broken.xml could not be read completely");
    ASSERT_FALSE(window.Notices().isHidden());
    EXPECT_EQ(window.Notices().Lines(), QStringList({"Warning: broken.xml could not be read completely"}));
    window.Notices().DismissButton()->click();
    EXPECT_TRUE(window.Notices().isHidden());
    EXPECT_TRUE(window.Notices().Lines().isEmpty());
    ASSERT_NE(fit.ActiveShip(), nullptr);
    EXPECT_EQ(fit.ActiveShip()->typeName, "Rifter");

    window.findChild<QAction*>("acClearShipyard")->trigger();
    EXPECT_EQ(fit.ActiveShip(), nullptr);
    script->fileNames = {(folder / "mine.xml").string()};
    window.findChild<QAction*>("acLoadTemplate")->trigger();
    ASSERT_NE(fit.ActiveShip(), nullptr);
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module->typeName, "Damage Control I");
    // The labels show what the engine computes for the loaded fit.
    for (const TLabelRow& row : LabelRows(ShowShip(fit.Result(), SystemClock::Instance())))
        EXPECT_EQ(window.FitForm().ValueLabel(row.id)->text().toStdString(), row.text) << row.id;
    EXPECT_TRUE(window.close());
}

// A simulation started from the "Simulate" tab: the fit stands still (no undo), its log can be
// saved, and closing the window mid-simulation ends it with no timer left running.
TEST_F(MainWindowTest, SimulationFromTheWindow)
{
    test::BundledProgramFolder folder;
    auto dialogs = std::make_unique<test::ScriptedDialogs>();
    test::ScriptedDialogs* script = dialogs.get();
    TMainWindow window(AppPaths(folder.Path()), std::move(dialogs));
    window.RunLoadSequence();
    TFit& fit = window.Fit();
    window.History().Do([&] { return fit.SetShip(window.Data().ships.FindByName("Rifter")); });
    window.History().Run(
        [&] { fit.SetModule(fit.Slot(kSlotMedium, 1), window.Data().modules.Find("1MN Afterburner I")); });
    auto* undo = window.findChild<QAction*>("acUndo");
    EXPECT_TRUE(undo->isEnabled());
    window.FitForm().Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(fit.Simulating());
    // Undo is offered all the same: it ends the simulation, says so, and undoes.
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(window.findChild<QAction*>("acPasteFit")->isEnabled());
    undo->trigger();
    EXPECT_FALSE(fit.Simulating());
    EXPECT_EQ(fit.Slot(kSlotMedium, 1).Module, nullptr);
    EXPECT_TRUE(window.Notices().Lines().contains("the simulation was stopped: the fit is changed"));
    window.History().Redo();
    window.FitForm().Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(fit.Simulating());
    window.Simulation().ClearLog();
    window.FitForm().PressSlot(fit.Slot(kSlotMedium, 1));
    TSimulationPage* page = window.FitForm().SimulationPage();
    page->AdvanceBy(2000);
    EXPECT_EQ(window.Simulation().Log().size(), 3u + 1u); // header, cycle start, two periodic rows
    // A module clicked once cycles, and the verdict says it counts the repeating ones only; the
    // graph names no drain line it does not draw; "Start all" starts every module that uses the
    // capacitor, repeating, and the verdict counts them.
    EXPECT_EQ(window.Simulation().Texts().verdict, "no repeating module uses the capacitor");
    EXPECT_NE(window.Simulation().Explanation().find("\"Start all\""), std::string::npos);
    page->ShowGraph(true);
    EXPECT_TRUE(page->Graph()->DrainLegend()->isHidden());
    page->ShowGraph(false);
    page->findChild<QPushButton*>("btnStartAll")->click();
    EXPECT_TRUE(fit.Slot(kSlotMedium, 1).AutoRepeat);
    EXPECT_NE(window.Simulation().Texts().verdict, "no repeating module uses the capacitor");
    EXPECT_EQ(window.Simulation().Counted(), std::vector<int>{fit.Slot(kSlotMedium, 1).Index()});

    script->fileNames = {(folder / "run.tab").string()};
    window.findChild<QAction*>("acSaveSimData")->trigger();
    const std::string saved = test::ReadAll(folder / "run.tab");
    EXPECT_EQ(saved, window.Simulation().LogText());
    EXPECT_EQ(saved.rfind("time\ttype\tslotType\tslotNr\tmodID\tcap\tcharge\tvelocity\r\n", 0), 0u);
    window.findChild<QAction*>("acClearSimLog")->trigger();
    EXPECT_EQ(window.Simulation().Log().size(), 1u);

    script->answers = {TAnswer::No};
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(fit.Simulating());
    EXPECT_FALSE(window.FitForm().SimulationPage()->Ticking());
}

// Help > About: the program's version and the versions of the loaded data, and the credits that
// scroll up and come round again.
TEST_F(MainWindowTest, AboutBox)
{
    test::ProgramFolder folder;
    TMainWindow window(AppPaths(folder.Path()), std::make_unique<test::ScriptedDialogs>());
    window.RunLoadSequence();
    window.ShowAbout(false);
    TSplashForm* about = window.AboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // Every text of the box lies inside it.
    for (const QLabel* label : about->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_TRUE(about->rect().contains(QRect(label->mapTo(about, QPoint(0, 0)), label->size())))
                << label->text().toStdString();
        }
    }
    EXPECT_TRUE(about->VersionLabel()->text().startsWith("Keelhaven v"));
    EXPECT_TRUE(about->VersionLabel()->text().endsWith(" (beta)"));
    const TGameData& d = window.Data();
    EXPECT_EQ(about->DataVersionLabel()->text().toStdString(),
              Format("modules v%d, skills v%d, skillFX v%d, ships v%d, shipFX v%d ", d.modules.version,
                     d.skills.version, d.effects.version, d.ships.shipsVersion, d.ships.shipEffectsVersion));
    EXPECT_TRUE(about->CloseButton()->isVisible());

    TTitler* titler = about->Titler();
    titler->SetStep(0); // ignored
    EXPECT_EQ(titler->Step(), 1);
    titler->SetStep(3);
    const int line = titler->fontMetrics().boundingRect("0").height();
    const int wrap = line * static_cast<int>(titler->Titles().size()) + titler->height();
    int previous = titler->Offset();
    int steps = 0;
    for (; steps < 10000; ++steps) {
        titler->Scroll();
        if (titler->Offset() < previous)
            break; // came round again from below
        previous = titler->Offset();
    }
    EXPECT_EQ(titler->Offset(), 0);
    EXPECT_GT(previous + 3, wrap); // only once the whole block had passed the top
    EXPECT_LE(previous, wrap);
    about->CloseButton()->click();
    EXPECT_FALSE(about->isVisible());
    window.close();
}

} // namespace
} // namespace kh

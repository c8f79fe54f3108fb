// Fits open side by side in tabs: each keeps what it holds, its undo steps, its file and whether it
// is saved; closing asks for every fit not saved, and the next start brings them all back.
#include "browsers/library/my_fits_form.h"
#include "catalogue/my_fits.h"
#include "formats/fit_exchange.h"
#include "shell/main_window.h"
#include "support/bundled_data.h"
#include "support/scripted_dialogs.h"
#include "support/window_app.h"
#include "ui/fit_comparison_form.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kh {
namespace {

namespace fs = std::filesystem;

class FitTabsTest : public test::WindowSuite
{
protected:
    FitTabsTest()
    {
        fs::copy(fs::path(KH_SOURCE_DIR) / "data-src" / "library", folder / "library");
        Open();
    }
    ~FitTabsTest() override
    {
        dialogs->answers.assign(8, TAnswer::No);
        window->close();
    }
    void Open()
    {
        auto d = std::make_unique<test::ScriptedDialogs>();
        dialogs = d.get();
        window = std::make_unique<TMainWindow>(AppPaths(folder.Path()), std::move(d));
        window->RunLoadSequence();
    }
    TFit& Fit() { return window->Fit(); }
    std::string Ship() { return Fit().ActiveShip() ? Fit().ActiveShip()->typeName : "(none)"; }
    std::string TabText(int i) { return window->FitTabs()->tabText(i).toStdString(); }
    bool BarShown() { return window->findChild<QWidget*>("fitTabRow")->isVisibleTo(window.get()); }

    test::BundledProgramFolder folder;
    test::TempDir home;
    test::ScopedEnv fits{"XDG_DATA_HOME", home.Path().string()};
    test::ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TMainWindow> window;
};

const std::string kRifter = "[Rifter, Dusk Tackle]\nDamage Control II\n\n1MN Afterburner II\n";
const std::string kSlasher = "[Slasher, Kite]\nDamage Control II\n";

TEST_F(FitTabsTest, EachTabKeepsItsFitStepsAndFile)
{
    ASSERT_TRUE(window->PasteFit(kRifter));
    ASSERT_TRUE(window->SaveSetup());
    const fs::path rifterFile = window->FitFile();
    window->History().Run(
        [&] { Fit().SetModule(Fit().Slot(kSlotMedium, 2), window->Data().modules.Find("Warp Scrambler II")); });
    EXPECT_EQ(window->FitTabCount(), 1);
    EXPECT_FALSE(BarShown()); // one fit needs no tabs

    window->NewFitTab();
    EXPECT_EQ(window->FitTabCount(), 2);
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(Ship(), "(none)");
    EXPECT_FALSE(window->History().CanUndo());
    EXPECT_TRUE(window->FitFile().empty());
    ASSERT_TRUE(window->PasteFit(kSlasher));
    EXPECT_EQ(TabText(1), "Kite *");
    EXPECT_EQ(TabText(0), "Dusk Tackle *");

    // Back to the first: its fit, file and steps; undoing its last change makes it saved again.
    window->SelectFitTab(0);
    EXPECT_EQ(Ship(), "Rifter");
    EXPECT_EQ(Fit().Slot(kSlotMedium, 2).Module->typeName, "Warp Scrambler II");
    EXPECT_EQ(window->FitFile(), rifterFile);
    EXPECT_TRUE(Fit().Modified());
    window->History().Undo();
    EXPECT_EQ(Fit().Slot(kSlotMedium, 2).Module, nullptr);
    EXPECT_FALSE(Fit().Modified());
    EXPECT_EQ(TabText(0), "Dusk Tackle");

    // The second's steps are its own: the paste undone empties it, redone brings it back.
    window->SelectFitTab(1);
    EXPECT_EQ(Ship(), "Slasher");
    ASSERT_TRUE(window->History().CanUndo());
    window->History().Undo();
    EXPECT_EQ(Ship(), "(none)");
    window->History().Redo();
    EXPECT_EQ(Ship(), "Slasher");

    // Closing a fit not saved asks: Cancel keeps it, No closes it and shows its neighbour.
    dialogs->answers = {TAnswer::Cancel};
    EXPECT_FALSE(window->CloseFitTab(1));
    EXPECT_EQ(window->FitTabCount(), 2);
    dialogs->answers = {TAnswer::No};
    EXPECT_TRUE(window->CloseFitTab(1));
    EXPECT_TRUE(dialogs->answers.empty());
    EXPECT_EQ(window->FitTabCount(), 1);
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(Ship(), "Rifter");
    EXPECT_EQ(window->FitFile(), rifterFile);
    // The last tab closed leaves an empty shipyard (a saved fit asks nothing).
    EXPECT_TRUE(window->CloseFitTab(0));
    EXPECT_EQ(Ship(), "(none)");
    EXPECT_EQ(window->FitTabCount(), 1);
}

TEST_F(FitTabsTest, ClosingAsksForEveryUnsavedFitAndTheNextStartBringsThemBack)
{
    ASSERT_TRUE(window->PasteFit(kRifter)); // not saved
    window->NewFitTab();
    ASSERT_TRUE(window->PasteFit(kSlasher));
    ASSERT_TRUE(window->SaveSetup());
    const fs::path slasherFile = window->FitFile();
    window->History().Run(
        [&] { Fit().SetModule(Fit().Slot(kSlotLow, 2), window->Data().modules.Find("Overdrive Injector System II")); });
    window->NewFitTab();
    window->NewFitTab(); // an empty tab does not come back
    ASSERT_TRUE(window->PasteFit("[Punisher, Brick]\nDamage Control II\n"));
    ASSERT_TRUE(window->SaveSetup()); // saved: not asked about
    window->SelectFitTab(1);

    // Each fit not saved is shown as it is asked about; Cancel stops the closing there.
    dialogs->answers = {TAnswer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->CurrentFitTab(), 0);
    window->SelectFitTab(1);
    dialogs->answers = {TAnswer::No, TAnswer::No};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs->answers.empty());

    Open();
    ASSERT_EQ(window->FitTabCount(), 3);
    EXPECT_EQ(window->CurrentFitTab(), 1); // the tab shown at the close
    EXPECT_EQ(Ship(), "Slasher");
    EXPECT_EQ(window->FitFile(), slasherFile);
    EXPECT_TRUE(Fit().Modified()); // its change was not saved
    EXPECT_EQ(Fit().Slot(kSlotLow, 2).Module->typeName, "Overdrive Injector System II");
    EXPECT_EQ(TabText(0), "Dusk Tackle *");
    EXPECT_EQ(TabText(2), "Brick");
    window->SelectFitTab(0);
    EXPECT_EQ(Ship(), "Rifter");
    EXPECT_TRUE(window->FitFile().empty());
    window->SelectFitTab(2);
    EXPECT_EQ(Ship(), "Punisher");
    EXPECT_FALSE(Fit().Modified());

    // Down to one fit, the next start has one tab again.
    dialogs->answers = {TAnswer::No, TAnswer::No};
    ASSERT_TRUE(window->CloseFitTab(0));
    ASSERT_TRUE(window->CloseFitTab(0));
    EXPECT_TRUE(window->close());
    Open();
    EXPECT_EQ(window->FitTabCount(), 1);
    EXPECT_EQ(Ship(), "Punisher");
    EXPECT_FALSE(fs::exists(folder / "autosave-2.xml"));
}

TEST_F(FitTabsTest, MyFitsOpensInNewTabsAndTheComparisonShowsEveryOpenFit)
{
    ASSERT_TRUE(window->PasteFit(kRifter));
    ASSERT_TRUE(window->SaveSetup());
    window->NewFitTab();
    ASSERT_TRUE(window->PasteFit(kSlasher));
    ASSERT_TRUE(window->SaveSetup());

    // A fit open already is shown where it is; another opens in a tab of its own.
    TMyFitsForm& mine = window->MyFits();
    auto select = [&](const std::string& name) {
        for (QTreeWidgetItemIterator it(mine.Tree()); *it; ++it) {
            mine.Tree()->setCurrentItem(*it);
            if (mine.Selected() && mine.Selected()->name == name)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(select("Dusk Tackle"));
    ASSERT_TRUE(mine.OpenSelectedInNewTab());
    EXPECT_EQ(window->FitTabCount(), 2);
    EXPECT_EQ(window->CurrentFitTab(), 0);
    const TMyFit* starter = nullptr;
    for (const TMyFit& f : mine.Fits().fits)
        if (f.starter && !starter)
            starter = &f;
    ASSERT_NE(starter, nullptr);
    ASSERT_TRUE(select(starter->name));
    const std::string starterShip = starter->ship ? starter->ship->typeName : "";
    ASSERT_TRUE(mine.OpenSelectedInNewTab());
    EXPECT_EQ(window->FitTabCount(), 3);
    EXPECT_EQ(window->CurrentFitTab(), 1);  // after the tab shown
    EXPECT_TRUE(window->FitFile().empty()); // a starter set-up is saved nowhere yet

    window->ShowFitComparison();
    TFitComparisonForm& comparison = *window->FitComparison();
    ASSERT_EQ(comparison.Comparison().ships.size(), 3u);
    EXPECT_EQ(comparison.Comparison().ships[0], "Rifter");
    EXPECT_EQ(comparison.Comparison().ships[1], starterShip);
    EXPECT_EQ(comparison.Comparison().ships[2], "Slasher");
    // Another tab shown: the columns stay in the tabs' order.
    window->SelectFitTab(2);
    EXPECT_EQ(comparison.Comparison().ships[2], "Slasher");
    EXPECT_EQ(comparison.Comparison().ships[1], starterShip);
    comparison.ShowOpenFits(false);
    ASSERT_EQ(comparison.Comparison().ships.size(), 1u);
    EXPECT_EQ(comparison.Comparison().ships[0], "Slasher");
    comparison.close();
}

} // namespace
} // namespace kh

namespace kh {
namespace {

// A file of the game's own: into My fits (each a file of its own, none replaced however often it
// is imported) or opened in tabs; the open fits back into one file the game imports.
TEST_F(FitTabsTest, GameFilesImportIntoMyFitsOrTabsAndExport)
{
    const std::string file = (fs::path(KH_FIXTURES_DIR) / "exchange" / "game_fittings.xml").string();
    const fs::path mine = home / "keelhaven" / "fits";
    dialogs->answers = {TAnswer::Yes};
    dialogs->expectedMessages = {"3 fits saved into My fits (" + mine.string() + ")"};
    ASSERT_TRUE(window->ImportFits(file));
    ASSERT_TRUE(fs::exists(mine / "Dusk Tackle.xml"));
    const std::string first = test::ReadAll(mine / "Dusk Tackle.xml");
    dialogs->answers = {TAnswer::Yes};
    dialogs->expectedMessages = {"3 fits saved into My fits (" + mine.string() + ")"};
    ASSERT_TRUE(window->ImportFits(file));
    EXPECT_TRUE(fs::exists(mine / "Dusk Tackle (2).xml"));
    EXPECT_EQ(test::ReadAll(mine / "Dusk Tackle.xml"), first);
    size_t mineCount = 0;
    for (const TMyFit& f : window->MyFits().Fits().fits)
        mineCount += f.starter ? 0 : 1;
    EXPECT_EQ(mineCount, 6u);
    EXPECT_EQ(window->FitTabCount(), 1); // nothing opened

    // No: each in a tab, the first in the empty shipyard.
    dialogs->answers = {TAnswer::No};
    ASSERT_TRUE(window->ImportFits(file));
    ASSERT_EQ(window->FitTabCount(), 3);
    EXPECT_EQ(Ship(), "Vexor");
    window->SelectFitTab(1);
    EXPECT_EQ(Ship(), "Tengu");
    EXPECT_EQ(TabText(0), "Dusk Tackle *");

    // The open fits into one file the game imports, read back whole.
    const fs::path out = home / "exported.xml";
    dialogs->fileNames = {out.string()};
    ASSERT_TRUE(window->ExportFitsForGame(false));
    const TFitsRead back =
        ReadGameXml(test::ReadAll(out), window->Data().ships, window->Data().modules, window->Data().gameRules.get());
    ASSERT_EQ(back.fits.size(), 3u) << back.error;
    EXPECT_EQ(back.fits[1].fitName, "Tengu - Missiles");
    for (const TFitText& f : back.fits)
        EXPECT_EQ(f.Report(), "") << f.fitName;

    // The fit as DNA, pasted back as a fit text would be.
    ASSERT_TRUE(window->CopyFitDna());
    const std::string dna = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(dna.ends_with("::")) << dna;
    window->NewFitTab();
    ASSERT_TRUE(window->PasteFit("<url=fitting:" + dna + ">Tengu</url>"));
    EXPECT_EQ(Ship(), "Tengu");
}

} // namespace
} // namespace kh

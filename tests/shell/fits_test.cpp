// The player's fits: named, kept in My fits, asked about before they are lost, and back at the
// next start.
#include "browsers/library/my_fits_form.h"
#include "formats/setup_file.h"
#include "shell/main_window.h"
#include "support/bundled_data.h"
#include "support/scripted_dialogs.h"
#include "support/window_app.h"
#include "ui/fit_form.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace kh {
namespace {

namespace fs = std::filesystem;

class FitsTest : public test::WindowSuite
{
protected:
    FitsTest()
    {
        // The starter set-ups, as the build puts them beside the program.
        fs::copy(fs::path(KH_SOURCE_DIR) / "data-src" / "library", folder / "library");
        auto d = std::make_unique<test::ScriptedDialogs>();
        dialogs = d.get();
        window = std::make_unique<TMainWindow>(AppPaths(folder.Path()), std::move(d));
        window->RunLoadSequence();
    }
    ~FitsTest() override
    {
        dialogs->answers = {TAnswer::No, TAnswer::No};
        window->close();
    }
    TFit& Fit() { return window->Fit(); }
    const TModule* M(const char* name) { return window->Data().modules.Find(name); }
    void Trigger(const char* action) { window->findChild<QAction*>(action)->trigger(); }

    test::BundledProgramFolder folder;
    test::TempDir home;
    test::ScopedEnv fits{"XDG_DATA_HOME", home.Path().string()};
    test::ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TMainWindow> window;
};

const std::string kRifter = "[Rifter, Dusk Tackle]\nDamage Control II\n\n1MN Afterburner II\n\n"
                            "200mm AutoCannon II, EMP S\n";

// Whatever changed the fit since it was saved, closing asks first; the autosave does not count as
// a save, and undoing back to the saved fit asks nothing.
TEST_F(FitsTest, ClosingAsksAfterEveryChange)
{
    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a paste", [&] { ASSERT_TRUE(window->PasteFit(kRifter + "\nWarp Scrambler II\n")); }},
        {"a drop",
         [&] {
             TDrag drag{.source = TDragSource::ModuleBrowser, .module = M("Warp Scrambler II")};
             window->History().Run([&] { Fit().DropOnSlot(Fit().Slot(kSlotMedium, 2), drag); });
         }},
        {"a module switched off",
         [&] { window->History().Run([&] { Fit().SetActive(Fit().Slot(kSlotLow, 1), false); }); }},
        {"a rename", [&] { window->History().Run([&] { Fit().SetName("Other name"); }); }},
        {"an undo past the save", [&] { window->History().Undo(); }},
    };
    ASSERT_TRUE(window->PasteFit(kRifter));
    ASSERT_TRUE(window->SaveSetup());
    const fs::path saved = window->FitFile();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        ASSERT_TRUE(Fit().Modified());
        dialogs->answers = {TAnswer::Cancel};
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(dialogs->answers.empty()) << "not asked";
        EXPECT_NE(Fit().ActiveShip(), nullptr);
        // Back to the saved fit (the change given up): nothing to ask.
        dialogs->answers = {TAnswer::No};
        ASSERT_TRUE(window->OpenSetupFile(saved, true));
        EXPECT_FALSE(Fit().Modified());
    }
}

// The name goes with the fit: from a paste into the shipyard, onto the clipboard, into My fits
// (Save puts it there under its name, ".xml" added) and back from the file.
TEST_F(FitsTest, TheNameTravelsWithTheFit)
{
    ASSERT_TRUE(window->PasteFit(kRifter));
    EXPECT_EQ(Fit().Name(), "Dusk Tackle");
    EXPECT_EQ(window->FitForm().FitName()->text().toStdString(), "Dusk Tackle");
    ASSERT_TRUE(window->CopyFit());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("[Rifter, Dusk Tackle]\n"));
    Trigger("acSaveTemplate");
    const fs::path saved = home / "keelhaven" / "fits" / "Dusk Tackle.xml";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(window->FitFile(), saved);
    EXPECT_NE(test::ReadAll(saved).find("<name>Dusk Tackle</name>"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "Dusk Tackle.xml")); // never into the program folder

    // Renamed in the shipyard (the field), saved back to its own file.
    window->FitForm().FitName()->setText("Dusk Tackle \xE2\x80\x93 v2");
    Q_EMIT window->FitForm().FitName()->editingFinished();
    EXPECT_EQ(Fit().Name(), "Dusk Tackle \xE2\x80\x93 v2");
    EXPECT_TRUE(Fit().Modified());
    Trigger("acSaveTemplate");
    EXPECT_NE(test::ReadAll(saved).find("<name>Dusk Tackle &#8211; v2</name>"), std::string::npos);

    Trigger("acClearShipyard");
    ASSERT_TRUE(window->OpenSetupFile(saved, true));
    EXPECT_EQ(Fit().Name(), "Dusk Tackle \xE2\x80\x93 v2");
    EXPECT_EQ(Fit().Slot(kSlotHigh, 1).Charge->typeName, "EMP S");

    // A fit with no name is named when it is first saved; a name that would leave the folder does not.
    Trigger("acClearShipyard");
    window->History().Do([&] { return Fit().SetShip(window->Data().ships.FindByName("Slasher")); });
    window->History().Run([&] { Fit().SetModule(Fit().Slot(kSlotLow, 1), M("Damage Control II")); });
    dialogs->inputs = {"../../escape/ me"};
    ASSERT_TRUE(window->SaveSetup());
    EXPECT_EQ(window->FitFile(), home / "keelhaven" / "fits" / "_.._escape_ me.xml");
    EXPECT_EQ(Fit().Name(), "../../escape/ me");
}

// My fits: the player's fits by ship group and ship, searched as typed, opened, renamed,
// duplicated and deleted (after asking); the starter set-ups beside them, read only.
TEST_F(FitsTest, MyFitsListsSearchesAndManages)
{
    const char* ships[] = {"Rifter", "Slasher", "Punisher", "Merlin", "Thorax", "Rupture"};
    for (int i = 0; i < 12; ++i) {
        const std::string ship = ships[i % 6];
        ASSERT_TRUE(
            window->PasteFit("[" + ship + ", " + ship + " fit " + std::to_string(i) + "]\nDamage Control II\n"));
        ASSERT_TRUE(window->SaveSetup());
    }
    TMyFitsForm& tab = window->MyFits();
    size_t mine = 0, starters = 0;
    for (const TMyFit& f : tab.Fits().fits)
        (f.starter ? starters : mine) += 1;
    EXPECT_EQ(mine, 12u);
    EXPECT_EQ(starters, 15u);
    // Groups at the top, ships under them, fits under their ship.
    QTreeWidget* tree = tab.Tree();
    QStringList groups;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        groups << tree->topLevelItem(i)->text(0);
    EXPECT_TRUE(groups.contains("Frigate")) << groups.join(",").toStdString();
    EXPECT_TRUE(groups.contains("Cruiser"));

    tab.Search()->setText("slash");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* slasher = tree->topLevelItem(0)->child(0);
    EXPECT_EQ(slasher->text(0), "Slasher");
    ASSERT_EQ(slasher->childCount(), 2);
    tree->setCurrentItem(slasher->child(0));
    ASSERT_TRUE(tab.OpenSelected());
    EXPECT_EQ(Fit().ActiveShip()->typeName, "Slasher");
    EXPECT_EQ(Fit().Name(), "Slasher fit 1");
    EXPECT_FALSE(Fit().Modified());

    // Renamed: the file follows, and the open fit goes by the new name.
    dialogs->inputs = {"Kite"};
    ASSERT_TRUE(tab.RenameSelected());
    EXPECT_EQ(Fit().Name(), "Kite");
    EXPECT_EQ(window->FitFile().filename(), "Kite.xml");
    EXPECT_FALSE(fs::exists(home / "keelhaven" / "fits" / "Slasher fit 1.xml"));
    tab.Search()->setText("kite");
    ASSERT_NE(tab.Selected(), nullptr);
    ASSERT_TRUE(tab.DuplicateSelected());
    EXPECT_TRUE(fs::exists(home / "keelhaven" / "fits" / "Kite (copy).xml"));
    dialogs->answers = {TAnswer::No};
    EXPECT_FALSE(tab.DeleteSelected()); // asked, and not deleted
    EXPECT_TRUE(fs::exists(home / "keelhaven" / "fits" / "Kite.xml"));
    dialogs->answers = {TAnswer::Yes};
    ASSERT_TRUE(tab.DeleteSelected());
    EXPECT_FALSE(fs::exists(home / "keelhaven" / "fits" / "Kite.xml"));
    EXPECT_TRUE(window->FitFile().empty());
    EXPECT_TRUE(Fit().Modified()); // its file is gone

    // A starter set-up opens as a new fit: saved, it becomes one of the player's.
    tab.Search()->setText("tackle");
    const TMyFit* starter = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        tree->setCurrentItem(*it);
        if (tab.Selected() && tab.Selected()->starter)
            starter = tab.Selected();
        if (starter)
            break;
    }
    ASSERT_NE(starter, nullptr);
    EXPECT_FALSE(window->findChild<QToolButton*>("btnRenameFit")->isEnabled());
    EXPECT_FALSE(window->findChild<QToolButton*>("btnDeleteFit")->isEnabled());
    dialogs->answers = {TAnswer::No};
    ASSERT_TRUE(tab.OpenSelected());
    EXPECT_TRUE(window->FitFile().empty());
    ASSERT_TRUE(window->SaveSetup());
    EXPECT_EQ(window->FitFile().parent_path(), home / "keelhaven" / "fits");
}

} // namespace
} // namespace kh

#include "browsers/library/library_form.h"
#include "common/numbers.h"
#include "rules/derived.h"
#include "shell/main_window.h"
#include "support/bundled_data.h"
#include "support/scripted_dialogs.h"
#include "support/window_app.h"
#include "ui/fit_form.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kh {
namespace {

namespace fs = std::filesystem;

// Remembers what the program asked to open instead of opening it.
class RecordingOpener final : public TOpener
{
public:
    bool Open(std::string_view target) override
    {
        // The view is copied into a string of its own, because the text it points at need not
        // outlive the call.
        opened.emplace_back(target);
        // Reporting success lets the commands behave as if the page had really opened.
        return true;
    }
    // Kept in the order of the calls, so a test can compare the whole list and catch an extra,
    // missing or misplaced opening.
    std::vector<std::string> opened;
};

class CommandsTest : public test::WindowSuite
{
protected:
    // The library files are written before the window is made and loads, so that they are in the
    // folder by the time the library is read.
    CommandsTest()
    {
        // Parent -1 puts both categories at the top of the tree. The links are one script address,
        // which must be refused, and one web address, which must open.
        folder.Write("library/cats.xml", "<library><libraryCategories><name>Set-ups</name><id>10</id>"
                                         "<parent>-1</parent><name>Links</name><id>20</id><parent>-1</parent>"
                                         "</libraryCategories><webLinks><name>Trap</name>"
                                         "<url>javascript:alert(1)</url><name>Guide</name>"
                                         "<url>https://example.org/guide</url></webLinks></library>");
        // Ship 587 is the Rifter, and slot type 1 with number 1 is the slot that the library
        // window lists as "Med 1". The file address serves the test of refused links.
        folder.Write("library/rifter.xml", "<shipTemplate><name>Tackle</name><shipID>587</shipID>"
                                           "<url>file:///etc/passwd</url><slot><slotType>1</slotType>"
                                           "<slotNr>1</slotNr><slotActive>1</slotActive><slotModule>439</slotModule>"
                                           "</slot></shipTemplate>");
        auto d = std::make_unique<test::ScriptedDialogs>();
        // Taken before the move, which leaves d empty; the tests need it to script the dialogs
        // later.
        dialogs = d.get();
        TMainWindowOptions options;
        options.opener = &opener;
        window = std::make_unique<TMainWindow>(AppPaths(folder.Path()), std::move(d), SystemClock::Instance(), options);
        window->resize(1400, 900);
        window->show();
        window->RunLoadSequence();
        // Answers the question about an unsaved fit with No, so replacing a fit goes on without
        // saving it.
        window->Fit().AskSave = [] { return TSaveAnswer::No; };
    }
    // Changes the fit directly and not through History(), so these steps are not what a later
    // Undo() is meant to take back. The ship comes first, and the gun before its charge.
    void FitRifter()
    {
        TFit& fit = window->Fit();
        fit.SetShip(window->Data().ships.FindByName("Rifter"));
        fit.SetModule(fit.Slot(kSlotHigh, 1), window->Data().modules.Find("200mm AutoCannon I"));
        fit.SetCharge(fit.Slot(kSlotHigh, 1), window->Data().modules.Find("EMP S"));
        fit.SetModule(fit.Slot(kSlotMedium, 1), window->Data().modules.Find("1MN Afterburner I"));
    }

    // Members are destroyed in reverse order: the window, declared last, goes first, while the
    // opener it was given by address and its folder still exist.
    test::BundledProgramFolder folder;
    RecordingOpener opener;
    test::ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TMainWindow> window;
};

// The pages of File > Export and the Tools menu: refused without what they need, otherwise
// written whole and opened.
TEST_F(CommandsTest, ExportsAreWrittenAndOpened)
{
    // One message for each refused call below, in order. The test sheet has neither ship nor
    // character here, and it is the character that it reports.
    dialogs->expectedMessages = {"please select a ship first", "please select a ship first", "no character selected"};
    EXPECT_FALSE(window->ExportShipHtml());
    EXPECT_FALSE(window->ExportSlotImageMap());
    EXPECT_FALSE(window->WriteTestSheet());
    EXPECT_TRUE(opener.opened.empty());

    FitRifter();
    const fs::path page = folder / "rifter.html";
    dialogs->fileNames = {page.string()};
    ASSERT_TRUE(window->ExportShipHtml());
    EXPECT_NE(test::ReadAll(page).find("&nbsp;200mm AutoCannon I</td><td>&nbsp;enabled"), std::string::npos);

    ASSERT_TRUE(window->ExportSlotImageMap());
    const std::string map = test::ReadAll(folder / "export" / "slots.html");
    EXPECT_NE(map.find("<area shape=\"rect\" alt=\"EMP S\" coords=\""), std::string::npos);
    // Where areas of an image map overlap, the first one listed wins, so a charge has to come
    // before the module it sits in to be reached.
    EXPECT_LT(map.find("alt=\"EMP S\""), map.find("alt=\"200mm AutoCannon I\""));
    EXPECT_NE(map.find("alt=\"1MN Afterburner I\""), std::string::npos);
    EXPECT_NE(map.find("<area shape=\"rect\" alt=\"CPU\""), std::string::npos);
    const QImage slots(QString::fromStdString((folder / "export" / "slots.jpg").string()));
    // Area coordinates count pixels of the picture, so they fit only if it is as large as the
    // panel.
    EXPECT_EQ(slots.size(), window->FitForm().SlotPanel()->size());
    // A QImage is null when its file is missing or cannot be decoded, so this checks both.
    EXPECT_FALSE(QImage(QString::fromStdString((folder / "export" / "stats.jpg").string())).isNull());

    // Entry 0 has no skills and entries 1 to 6 have all skills at 0 to 5, so 6 means level 5.
    window->SelectCharacter(6);
    ASSERT_TRUE(window->WriteTestSheet());
    EXPECT_NE(test::ReadAll(folder / "testrow.html").find("'s Rifter"), std::string::npos);
    for (auto which : {TMainWindow::TFxList::Verbose, TMainWindow::TFxList::ShipTypes})
        ASSERT_TRUE(window->WriteFxList(which));
    // Comparing the whole list also shows that each page was opened once, in the order written.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{page.string(), (folder / "export" / "slots.html").string(),
                                        (folder / "testrow.html").string(), (folder / "FXList.html").string(),
                                        (folder / "FXList2.html").string()}));
}

// A page that cannot be written is reported; nothing is left half-written and nothing opens.
TEST_F(CommandsTest, AnUnwritableExportIsReported)
{
    FitRifter();
    const fs::path missing = folder / "no such folder" / "ship.html";
    dialogs->fileNames = {missing.string()};
    dialogs->expectedMessages = {missing.string() + ": cannot create temporary file: No such file or directory"};
    ASSERT_FALSE(window->ExportShipHtml());
    // The export must not create the missing folder on its own.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_TRUE(opener.opened.empty());
}

// The library window: the tree from the folder, a set-up used (and undone), and links that open
// only when they are web addresses.
TEST_F(CommandsTest, LibraryUsesSetupsAndOpensOnlyWebLinks)
{
    TShipLibraryForm& library = window->Library();
    EXPECT_EQ(library.windowTitle(), "Ship Set-Up and Information Library");
    window->ShowLibrary(false);
    QTreeWidget* tree = library.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* setup = tree->topLevelItem(0)->child(0);
    ASSERT_NE(setup, nullptr);
    EXPECT_FALSE(library.UseSetupButton()->isEnabled());
    tree->setCurrentItem(setup);
    EXPECT_TRUE(library.UseSetupButton()->isEnabled());
    EXPECT_EQ(library.ShipField()->text(), "Rifter");
    EXPECT_EQ(library.Slots()->topLevelItem(0)->text(0), "Med 1");
    EXPECT_EQ(library.LinkLabel()->text(), "click here for additional information");
    EXPECT_FALSE(library.OpenLink()); // a file address is shown, never opened

    // The set-up's ship and module arrive as one step of the history, which is why a single Undo()
    // below empties the shipyard.
    library.UseSetupButton()->click();
    ASSERT_NE(window->Fit().ActiveShip(), nullptr);
    EXPECT_EQ(window->Fit().ActiveShip()->typeName, "Rifter");
    EXPECT_EQ(window->Fit().Slot(kSlotMedium, 1).Module->typeName, "1MN Afterburner I");
    window->History().Undo();
    EXPECT_EQ(window->Fit().ActiveShip(), nullptr);

    QTreeWidgetItem* links = tree->topLevelItem(1);
    tree->setCurrentItem(links->child(0)); // javascript:
    EXPECT_EQ(library.ShipLabel()->text(), "URL");
    EXPECT_FALSE(library.UseSetupButton()->isEnabled());
    EXPECT_FALSE(library.OpenLink());
    tree->setCurrentItem(links->child(1));
    EXPECT_TRUE(library.OpenLink());
    // This page is a local file and still opens: the restriction to web addresses applies to the
    // links of library entries. The two refused links leave no trace in the list below.
    library.OpenContribute();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/guide",
                                                       (folder / "library" / "contribute.html").string()}));
    library.close();
}

// Copy and paste of fits as text: the clipboard holds the text, a pasted fit is one undoable
// change that tells what it left out, and a text that is not a fit changes nothing.
TEST_F(CommandsTest, CopyAndPasteFitText)
{
    dialogs->expectedMessages = {"no active ship"};
    EXPECT_FALSE(window->CopyFit());
    FitRifter();
    ASSERT_TRUE(window->CopyFit());
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("[Rifter, Rifter fit]\n")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("200mm AutoCannon I, EMP S")) << copied.toStdString();

    // The copy ends with the Rifter's three empty rig slots; a rig written into the first is fitted.
    std::string text = copied.toStdString();
    const size_t rigSlot = text.find("[Empty Rig slot]\n");
    ASSERT_NE(rigSlot, std::string::npos) << text;
    text.replace(rigSlot, 17, "Small Core Defense Field Extender I\n");
    window->Fit().SetShip(nullptr);
    dialogs->expectedMessages = {"Rifter fit:\nnot known (left out):\n  Small Core Defense Field Extender IX"};
    ASSERT_TRUE(window->PasteFit(text + "\nSmall Core Defense Field Extender IX\n"));
    EXPECT_EQ(window->Fit().Slot(kSlotHigh, 1).Charge->typeName, "EMP S");
    EXPECT_EQ(window->Fit().Slot(kSlotRig, 1).Module->typeName, "Small Core Defense Field Extender I");
    window->History().Undo();
    EXPECT_EQ(window->Fit().ActiveShip(), nullptr);

    FitRifter();
    for (const std::string& junk : {std::string(), std::string("2 x Tritanium"), std::string(10 << 20, 'x')}) {
        dialogs->expectedMessages = {junk.size() > 1000 ? "the text is too long to be a fit"
                                                        : "the text is not a fit: its first line must be "
                                                          "\"[Ship name, fit name]\""};
        EXPECT_FALSE(window->PasteFit(junk));
        EXPECT_EQ(window->Fit().ActiveShip()->typeName, "Rifter");
    }

    // A fit with 50,000 lines the program does not know: the report names ten and counts the rest.
    std::string many = "[Rifter, <a href=\"https://example.invalid\">many</a>]\n";
    for (int i = 0; i < 50000; ++i)
        many += "Unknown thing " + std::to_string(i) + "\n";
    std::string expected = "<a href=\"https://example.invalid\">many</a>:\nnot known (left out):";
    for (int i = 0; i < 10; ++i)
        expected += "\n  Unknown thing " + std::to_string(i);
    dialogs->expectedMessages = {expected + "\n  \u2026 and 49,990 more"};
    EXPECT_TRUE(window->PasteFit(many));
}

// The fitting view's panel of damage, effective hit points, align time and capacitor follows every
// change of the fit and of the damage profile.
TEST_F(CommandsTest, DerivedNumbersPanel)
{
    FitRifter();
    window->SelectCharacter(6); // every skill at 5
    TFitForm& form = window->FitForm();
    TDerived d = ComputeDerived(window->Fit());
    // Without this, a panel stuck at zero could agree with a computed zero and the comparisons
    // would prove little.
    ASSERT_GT(d.dps, 0);
    // The expected texts go through the same formatting as numbers of the engine, so only the
    // shown digits have to agree.
    EXPECT_EQ(form.DerivedLabel("dps")->text().toStdString(), FormatFloat("0.0", d.dps));
    EXPECT_EQ(form.DerivedLabel("volley")->text().toStdString(), FormatFloat("0.0", d.volley));
    EXPECT_EQ(form.DerivedLabel("ehp")->text().toStdString(), FormatFloat("0", d.ehpTotal));
    EXPECT_EQ(form.DerivedLabel("align")->text().toStdString(), FormatFloat("0.00", d.alignTime) + " s");
    // All EM: the Rifter's shield has no EM resistance, so its EHP is its hit points.
    for (int i = 0; i < 4; ++i)
        form.ProfileWeight(i)->setValue(i == 0 ? 100 : 0);
    // The weights are in the order of the form's four fields, with EM first, so this is the
    // profile just entered there.
    d = ComputeDerived(window->Fit(), {100, 0, 0, 0});
    EXPECT_EQ(form.DerivedLabel("ehp")->text().toStdString(), FormatFloat("0", d.ehpTotal));
    EXPECT_DOUBLE_EQ(d.ehpShield, window->Fit().DisplayShip().shieldCapacity);
    // The Rifter's only gun goes, so its damage must drop to zero in the panel without any further
    // call.
    window->Fit().ResetSlot(window->Fit().Slot(kSlotHigh, 1));
    EXPECT_EQ(form.DerivedLabel("dps")->text(), "0.0");
}

// The state box shows and tells the module's state and takes it through the states it offers;
// overheated, the module's overload effects count in the numbers, and the state is saved.
TEST_F(CommandsTest, OverheatIsAFourthState)
{
    FitRifter();
    window->SelectCharacter(6);
    TFit& fit = window->Fit();
    const TSlot& gun = fit.Slot(kSlotHigh, 1);
    TStateBox* box = window->FitForm().SlotPicture(gun)->ActiveBox();
    ASSERT_EQ(box->State(), TModuleState::Active);
    EXPECT_TRUE(box->toolTip().startsWith("active\nclick: overheated")) << box->toolTip().toStdString();
    const double dps = ComputeDerived(fit).dps;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(gun.Overloaded);
    EXPECT_EQ(box->State(), TModuleState::Overloaded);
    EXPECT_EQ(fit.Result().Slot(gun).state, TModuleState::Overloaded);
    EXPECT_GT(ComputeDerived(fit).dps, dps * 1.05); // overheated guns fire faster
    EXPECT_TRUE(box->toolTip().startsWith("overheated\nclick: offline"));
    // Saved and loaded with the fit; undone as a change.
    dialogs->inputs = {"hot"};
    ASSERT_TRUE(window->SaveSetup());
    EXPECT_NE(test::ReadAll(window->FitFile()).find("<slotOverload>1</slotOverload>"), std::string::npos);
    window->History().Undo(); // the name given when saved
    window->History().Undo();
    EXPECT_FALSE(gun.Overloaded);
    window->History().Redo();
    EXPECT_TRUE(gun.Overloaded);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->State(), TModuleState::Offline);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->State(), TModuleState::Online);
    // A module without an overload effect (the afterburner can; a passive plate cannot be switched
    // past active at all) offers no fourth state.
    fit.SetModule(fit.Slot(kSlotLow, 1), window->Data().modules.Find("Damage Control II"));
    TStateBox* dc = window->FitForm().SlotPicture(fit.Slot(kSlotLow, 1))->ActiveBox();
    EXPECT_EQ(dc->Next(), TModuleState::Offline);
}

// The numbers a player reads beside those: navigation and targeting, the hull's resistances, the
// tank and the capacitor used per second, each weapon's reach; damage profiles by name, the
// player's own kept for the next run.
TEST_F(CommandsTest, TheFitTabsFurtherNumbers)
{
    FitRifter();
    window->SelectCharacter(6);
    TFitForm& form = window->FitForm();
    const TDerived d = ComputeDerived(window->Fit());
    EXPECT_EQ(form.DerivedLabel("signature")->text().toStdString(), FormatFloat("0.#", d.signatureRadius) + " m");
    EXPECT_TRUE(form.DerivedLabel("warpSpeed")->text().endsWith(" AU/s"));
    EXPECT_TRUE(form.DerivedLabel("mass")->text().endsWith(" kg"));
    EXPECT_TRUE(form.DerivedLabel("sensors")->text().contains("Ladar"))
        << form.DerivedLabel("sensors")->text().toStdString();
    EXPECT_TRUE(form.ValueLabel("hullEm")->text().endsWith(" %"));
    EXPECT_TRUE(form.DerivedLabel("capacitorUse")->text().endsWith(" GJ/s"));
    EXPECT_EQ(form.DerivedLabel("tank")->text(), "no repairer running");
    // A weapon's name with its charge, and below it its damage, reach (optimal + falloff) and tracking.
    ASSERT_EQ(form.WeaponList()->topLevelItemCount(), 1);
    const QStringList gun = form.WeaponList()->topLevelItem(0)->text(0).split('\n');
    ASSERT_EQ(gun.size(), 2);
    EXPECT_EQ(gun[0], "200mm AutoCannon I, EMP S");
    const QStringList numbers = gun[1].split(" \u00b7 ");
    ASSERT_EQ(numbers.size(), 3) << gun[1].toStdString();
    EXPECT_TRUE(numbers[0].endsWith(" DPS"));
    EXPECT_TRUE(numbers[1].contains(" + ") && numbers[1].endsWith(" km")) << numbers[1].toStdString();
    EXPECT_TRUE(numbers[2].endsWith(" rad/s"));
    // Alike guns share a row with their damage together; another charge is another row.
    const double oneGun = numbers[0].split(' ')[0].toDouble();
    TFit& fit = window->Fit();
    for (int n : {2, 3}) {
        fit.SetModule(fit.Slot(kSlotHigh, n), window->Data().modules.Find("200mm AutoCannon I"));
        fit.SetCharge(fit.Slot(kSlotHigh, n), window->Data().modules.Find(n == 2 ? "EMP S" : "Fusion S"));
    }
    ASSERT_EQ(form.WeaponList()->topLevelItemCount(), 2);
    const QStringList pair = form.WeaponList()->topLevelItem(0)->text(0).split('\n');
    EXPECT_EQ(pair[0], "2\u00d7 200mm AutoCannon I, EMP S");
    EXPECT_NEAR(pair[1].split(" \u00b7 ")[0].split(' ')[0].toDouble(), 2 * oneGun, 0.11);
    EXPECT_TRUE(form.WeaponList()->topLevelItem(1)->text(0).startsWith("200mm AutoCannon I, Fusion S\n"));
    for (int n : {2, 3})
        fit.SetModule(fit.Slot(kSlotHigh, n), nullptr);
    window->Fit().SetModule(window->Fit().Slot(kSlotLow, 1), window->Data().modules.Find("Small Armor Repairer I"));
    EXPECT_TRUE(form.DerivedLabel("tank")->text().endsWith(" armor HP/s"))
        << form.DerivedLabel("tank")->text().toStdString();

    // A preset sets the weights; weights of one's own are saved under a name and offered again.
    QComboBox* chooser = form.ProfileChooser();
    const int angels = chooser->findText("Angel Cartel");
    ASSERT_GE(angels, 0);
    chooser->setCurrentIndex(angels);
    Q_EMIT chooser->activated(angels);
    EXPECT_EQ(form.ProfileWeight(3)->value(), 62);
    form.ProfileWeight(0)->setValue(70);
    EXPECT_EQ(chooser->currentText(), "(your own weights)");
    dialogs->inputs = {"Mostly EM"};
    const int save = chooser->findText("Save these weights as...");
    chooser->setCurrentIndex(save);
    Q_EMIT chooser->activated(save);
    EXPECT_EQ(chooser->currentText(), "Mostly EM");
    EXPECT_NE(test::ReadAll(window->Paths().PlayerFile("damage_profiles.txt")).find("Mostly EM=70,9,22,62"),
              std::string::npos);
}

} // namespace
} // namespace kh

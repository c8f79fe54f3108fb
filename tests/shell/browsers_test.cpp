#include "browsers/ammo/ammo_form.h"
#include "browsers/browser_tree_model.h"
#include "browsers/comparer/compare_form.h"
#include "browsers/item_details.h"
#include "browsers/modules/module_list_model.h"
#include "browsers/modules/module_tree_form.h"
#include "browsers/ships/ship_tree_form.h"
#include "catalogue/market_tree.h"
#include "fit/fit_preview.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/derived.h"
#include "shell/main_window.h"
#include "support/bundled_data.h"
#include "support/scripted_dialogs.h"
#include "support/window_app.h"
#include "ui/drag_data.h"
#include "ui/fit_form.h"
#include "ui/pictures.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kh {
namespace {

class BrowsersTest : public test::WindowSuite
{
protected:
    BrowsersTest() { Open(); }

    // Starts the program on the folder, as a player does.
    void Open()
    {
        window.reset();
        auto d = std::make_unique<test::ScriptedDialogs>();
        dialogs = d.get();
        window = std::make_unique<TMainWindow>(AppPaths(folder.Path()), std::move(d));
        window->resize(1400, 900);
        window->show();
        window->RunLoadSequence();
        fit().AskSave = [] { return TSaveAnswer::No; };
    }
    TFit& fit() { return window->Fit(); }

    // The index of the first node with the caption, searched depth first.
    static QModelIndex Find(const TBrowserTreeModel& model, std::string_view caption)
    {
        for (int n : model.Tree().TreeOrder())
            if (model.Tree().nodes[static_cast<size_t>(n)].caption == caption)
                return model.IndexOf(n);
        return {};
    }
    static int Row(const TModuleListModel& model, std::string_view name)
    {
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.ModuleAt(r)->typeName == name)
                return r;
        return -1;
    }
    // Drops what a model drags for an index onto a widget, with real drag events (and the keys held).
    static bool DragOnto(const QAbstractItemModel& model, const QModelIndex& index, QWidget* target,
                         Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        std::unique_ptr<QMimeData> mime(model.mimeData({index}));
        if (!mime)
            return false;
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    static QAction* MenuAction(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        static QAction none;
        return &none;
    }
    // A player's double-click on a row: the press, then the second click.
    static void DoubleClick(QAbstractItemView* view, const QModelIndex& index)
    {
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Selects a category of the module tree, which fills the list.
    void ShowCategory(std::string_view caption)
    {
        TModuleTreeForm& modules = window->ModuleBrowser();
        modules.Tree()->setCurrentIndex(Find(*modules.TreeModel(), caption));
    }

    test::BundledProgramFolder folder;
    test::ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<TMainWindow> window;
};

// Every model keeps Qt's model rules through a rebuild.
TEST_F(BrowsersTest, ModelsFollowQtsRules)
{
    TShipTreeForm& ships = window->ShipBrowser();
    QAbstractItemModelTester shipTester(ships.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ships.RaceGroupsButton()->click();
    ships.ExpandAll();
    TModuleTreeForm& modules = window->ModuleBrowser();
    QAbstractItemModelTester treeTester(modules.TreeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester listTester(modules.ListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ShowCategory("Projectile Turrets");
    EXPECT_GT(modules.ListModel()->rowCount(), 3);
    modules.SortClicked();
    window->BrowserTabs()->setCurrentWidget(&window->AmmoBrowser());
    QAbstractItemModelTester ammoTester(window->AmmoBrowser().Model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    window->SelectCharacter(6); // "all skills 5"
    EXPECT_GT(window->AmmoBrowser().Model()->Tree().nodes.size(), 10u);
}

// A ship dragged from the tree onto the fitting view becomes the active ship; a double-click
// activates one too, and both can be undone.
TEST_F(BrowsersTest, ShipsGoOntoTheFittingView)
{
    TShipTreeForm& ships = window->ShipBrowser();
    EXPECT_EQ(ships.Model()->Tree().nodes[0].caption, "no character selected (showing all)");
    const QModelIndex rifter = Find(*ships.Model(), "Rifter");
    ASSERT_TRUE(rifter.isValid());
    ships.Tree()->setCurrentIndex(rifter);
    EXPECT_EQ(ships.Details()->Properties()->topLevelItem(0)->text(1), "Minmatar");
    EXPECT_EQ(ships.Details()->DescriptionShown(), !window->Data().ships.FindByName("Rifter")->description.empty());
    // The photo: a square of at most 256 pixels, centred on the page.
    TPhotoView* photo = ships.Details()->Photo();
    photo->resize(300, 200);
    EXPECT_EQ(photo->PhotoRect(), QRect(50, 0, 200, 200));
    photo->resize(601, 400);
    EXPECT_EQ(photo->PhotoRect(), QRect(172, 72, 256, 256)); // 172.5 rounds to even
    ASSERT_TRUE(DragOnto(*ships.Model(), rifter, &window->FitForm()));
    ASSERT_NE(fit().ActiveShip(), nullptr);
    EXPECT_EQ(fit().ActiveShip()->typeName, "Rifter");

    const QModelIndex merlin = Find(*ships.Model(), "Merlin");
    ships.Tree()->expandAll();
    ships.Tree()->scrollTo(merlin);
    QApplication::processEvents();
    DoubleClick(ships.Tree(), merlin);
    EXPECT_EQ(fit().ActiveShip()->typeName, "Merlin");
    window->History().Undo();
    EXPECT_EQ(fit().ActiveShip()->typeName, "Rifter");
    // A category is not a ship: nothing to drag.
    EXPECT_FALSE(DragOnto(*ships.Model(), Find(*ships.Model(), "Frigates"), &window->FitForm()));
}

// A module from the list onto a slot, a charge from the ammunition tree onto its charge, a
// double-click installing into the first free slot, Enter doing the same, and the message when
// no slot is left.
TEST_F(BrowsersTest, ModulesAndChargesGoOntoSlots)
{
    fit().SetShip(window->Data().ships.FindByName("Rifter"));
    TModuleTreeForm& modules = window->ModuleBrowser();
    ShowCategory("Projectile Turrets");
    TModuleListModel& list = *modules.ListModel();
    EXPECT_TRUE(list.Caption().endsWith("Projectile Turrets (" + QString::number(list.rowCount()) + ")"))
        << list.Caption().toStdString();
    const int cannon = Row(list, "200mm AutoCannon I");
    ASSERT_GE(cannon, 0);
    const TSlot& hi1 = fit().Slot(kSlotHigh, 1);
    ASSERT_TRUE(DragOnto(list, list.index(cannon, 0), window->FitForm().SlotPicture(hi1)));
    ASSERT_NE(hi1.Module, nullptr);
    EXPECT_EQ(hi1.Module->typeName, "200mm AutoCannon I");

    TAmmoForm& ammo = window->AmmoBrowser();
    window->BrowserTabs()->setCurrentWidget(&ammo);
    const QModelIndex emp = Find(*ammo.Model(), "EMP S");
    ASSERT_TRUE(emp.isValid());
    EXPECT_FALSE(DragOnto(*ammo.Model(), Find(*ammo.Model(), "Projectile Ammo"), window->FitForm().ChargePicture(hi1)));
    ASSERT_TRUE(DragOnto(*ammo.Model(), emp, window->FitForm().ChargePicture(hi1)));
    ASSERT_NE(hi1.Charge, nullptr);
    EXPECT_EQ(hi1.Charge->typeName, "EMP S");

    window->BrowserTabs()->setCurrentWidget(&modules);
    const QModelIndex row = list.index(Row(list, "125mm Gatling AutoCannon I"), 0);
    modules.List()->scrollTo(row);
    QApplication::processEvents();
    DoubleClick(modules.List(), row);
    EXPECT_EQ(fit().Slot(kSlotHigh, 2).Module, list.ModuleAt(row.row()));
    modules.List()->setCurrentIndex(row);
    QTest::keyClick(modules.List(), Qt::Key_Return);
    EXPECT_EQ(fit().Slot(kSlotHigh, 3).Module, list.ModuleAt(row.row()));
    dialogs->expectedMessages = {"there is no slot available for a module of this type"};
    QTest::keyClick(modules.List(), Qt::Key_Return); // the Rifter has three high slots
    EXPECT_TRUE(dialogs->expectedMessages.empty());
}

// Implants and boosters have a browser of their own (and are none of the Modules browser's);
// they go into the pilot's head from it by a drag onto the fitting view or a double-click.
TEST_F(BrowsersTest, ImplantsGoIntoThePilotsHead)
{
    fit().SetShip(window->Data().ships.FindByName("Rifter"));
    TModuleTreeForm& implants = window->ImplantBrowser();
    EXPECT_FALSE(Find(*window->ModuleBrowser().TreeModel(), "Implants").isValid());
    window->BrowserTabs()->setCurrentWidget(&implants);
    implants.Tree()->setCurrentIndex(Find(*implants.TreeModel(), "Armor Implants"));
    TModuleListModel& list = *implants.ListModel();
    ASSERT_GT(list.rowCount(), 0);
    for (int row = 0; row < list.rowCount(); ++row)
        EXPECT_EQ(list.ModuleAt(row)->typeSlot, kSlotImplant) << list.ModuleAt(row)->typeName;
    const int noble = Row(list, "Inherent Implants 'Noble' Hull Upgrades HG-1005");
    ASSERT_GE(noble, 0);
    ASSERT_TRUE(DragOnto(list, list.index(noble, 0), window->FitForm().BodyPanel()));
    ASSERT_EQ(fit().Body().implants.size(), 1u);
    EXPECT_EQ(fit().Body().implants[0]->typeName, "Inherent Implants 'Noble' Hull Upgrades HG-1005");
    const int other = Row(list, "Inherent Implants 'Noble' Hull Upgrades HG-1008");
    ASSERT_GE(other, 0);
    const QModelIndex row = list.index(other, 0);
    implants.List()->scrollTo(row);
    QApplication::processEvents();
    DoubleClick(implants.List(), row);
    ASSERT_EQ(fit().Body().implants.size(), 1u); // one implant a slot
    EXPECT_EQ(fit().Body().implants[0]->typeName, "Inherent Implants 'Noble' Hull Upgrades HG-1008");
}

// Rigs come from the module browser into the rig row (a rig of another size is refused with the
// reason under the slots); drones from the Drones browser into the drone panel, where their counts
// are set and the bay, bandwidth and drone damage follow.
TEST_F(BrowsersTest, RigsAndDronesGoOntoTheFittingView)
{
    fit().SetShip(window->Data().ships.FindByName("Vexor"));
    window->SelectCharacter(6); // every skill at 5
    TFitForm& form = window->FitForm();
    // The Vexor's three rig slots, no more, and no switch on a rig.
    EXPECT_TRUE(form.SlotPicture(fit().Slot(kSlotRig, 3))->isVisibleTo(&form));
    EXPECT_FALSE(form.SlotPicture(fit().Slot(kSlotRig, 4))->isVisibleTo(&form));

    TModuleTreeForm& modules = window->ModuleBrowser();
    ShowCategory("Large Armor Rigs");
    TModuleListModel& list = *modules.ListModel();
    const TSlot& rig1 = fit().Slot(kSlotRig, 1);
    ASSERT_TRUE(DragOnto(list, list.index(Row(list, "Large Trimark Armor Pump I"), 0), form.SlotPicture(rig1)));
    EXPECT_EQ(rig1.Module, nullptr);
    EXPECT_TRUE(form.RefusalLabel()->isVisibleTo(&form));
    EXPECT_EQ(form.RefusalLabel()->text(), "Large Trimark Armor Pump I is a large rig: the Vexor takes medium rigs");
    ShowCategory("Medium Armor Rigs");
    ASSERT_TRUE(DragOnto(list, list.index(Row(list, "Medium Trimark Armor Pump I"), 0), form.SlotPicture(rig1)));
    ASSERT_NE(rig1.Module, nullptr);
    EXPECT_FALSE(form.RefusalLabel()->isVisibleTo(&form));
    EXPECT_FALSE(form.SlotPicture(rig1)->ActiveBox()->isVisibleTo(&form));
    EXPECT_EQ(form.ValueLabel("calibration")->text(), "50/400");

    TAmmoForm& drones = window->DroneBrowser();
    window->BrowserTabs()->setCurrentWidget(&drones);
    EXPECT_EQ(drones.Model()->Tree().nodes[0].caption, "Drones all skills at level 5 can use");
    EXPECT_FALSE(Find(*drones.Model(), "EMP S").isValid());
    EXPECT_TRUE(Find(*drones.Model(), "Sentry Drones").isValid());
    const QModelIndex hammerhead = Find(*drones.Model(), "Hammerhead II");
    ASSERT_TRUE(hammerhead.isValid());
    // Onto the drone panel, or anywhere on the fitting view: into the bay.
    ASSERT_TRUE(DragOnto(*drones.Model(), hammerhead, form.DronePanel()));
    ASSERT_TRUE(DragOnto(*drones.Model(), hammerhead, form.SlotPicture(fit().Slot(kSlotHigh, 1))));
    EXPECT_EQ(fit().Slot(kSlotHigh, 1).Module, nullptr);
    ASSERT_EQ(fit().Drones().size(), 1u);
    EXPECT_EQ(fit().Drones()[0].count, 2);
    EXPECT_EQ(fit().Drones()[0].launched, 2);
    ASSERT_EQ(form.DroneList()->topLevelItemCount(), 1);
    auto* count = qobject_cast<QSpinBox*>(form.DroneList()->itemWidget(form.DroneList()->topLevelItem(0), 1));
    ASSERT_NE(count, nullptr);
    count->setValue(5); // the row and its boxes stay while the stacks do
    EXPECT_EQ(fit().Drones()[0].count, 5);
    EXPECT_EQ(form.ValueLabel("droneBay")->text(), "50/125 m3");
    EXPECT_EQ(form.ValueLabel("bandwidth")->text(), "20/75 Mbit/s");
    EXPECT_NE(form.DerivedLabel("droneDps")->text(), "0.0 (volley 0.0)");
    auto* launched = qobject_cast<QSpinBox*>(form.DroneList()->itemWidget(form.DroneList()->topLevelItem(0), 2));
    ASSERT_NE(launched, nullptr);
    launched->setValue(5);
    EXPECT_EQ(fit().Drones()[0].launched, 5);
    EXPECT_EQ(form.ValueLabel("bandwidth")->text(), "50/75 Mbit/s");
    window->History().Undo();
    EXPECT_EQ(fit().Drones()[0].launched, 2);
    form.DroneList()->setCurrentItem(form.DroneList()->topLevelItem(0));
    QTest::keyClick(form.DroneList(), Qt::Key_Delete);
    EXPECT_TRUE(fit().Drones().empty());
    EXPECT_EQ(form.DroneList()->topLevelItemCount(), 0);
}

// Favourites are added from the menus, kept in their files and there again after a restart.
TEST_F(BrowsersTest, FavouritesOutliveARestart)
{
    TShipTreeForm& ships = window->ShipBrowser();
    ships.Tree()->setCurrentIndex(Find(*ships.Model(), "Rifter"));
    EXPECT_TRUE(MenuAction(ships.ContextMenu(), "Add to favorites")->isVisible());
    ships.AddToFavourites();
    TModuleTreeForm& modules = window->ModuleBrowser();
    ShowCategory("Projectile Turrets");
    modules.List()->setCurrentIndex(modules.ListModel()->index(Row(*modules.ListModel(), "200mm AutoCannon I"), 0));
    modules.AddToFavourites();

    Open();
    TShipTreeForm& again = window->ShipBrowser();
    again.FavouritesButton()->click();
    EXPECT_EQ(again.Model()->Tree().nodes[0].caption, "no character selected (showing all) (favorites)");
    EXPECT_TRUE(Find(*again.Model(), "Rifter").isValid());
    EXPECT_FALSE(Find(*again.Model(), "Merlin").isValid());
    QMenu* menu = again.ContextMenu();
    EXPECT_FALSE(MenuAction(menu, "Add to favorites")->isVisible());
    EXPECT_TRUE(MenuAction(menu, "Remove from favorites")->isVisible());
    again.Tree()->setCurrentIndex(Find(*again.Model(), "Rifter"));
    again.RemoveFromFavourites();
    EXPECT_FALSE(Find(*again.Model(), "Rifter").isValid());

    TModuleTreeForm& modulesAgain = window->ModuleBrowser();
    modulesAgain.FavouritesButton()->click();
    ShowCategory("Projectile Turrets");
    ASSERT_EQ(modulesAgain.ListModel()->rowCount(), 1);
    EXPECT_EQ(modulesAgain.ListModel()->ModuleAt(0)->typeName, "200mm AutoCannon I");
}

// A browser's menu acts on the item its list has current (moved to with the keyboard as with
// the mouse), whatever the fitting view touched last: the fit holds no browser's selection.
TEST_F(BrowsersTest, MenusActOnTheBrowsersOwnItem)
{
    fit().SetShip(window->Data().ships.FindByName("Rifter"));
    const TSlot& hi1 = fit().Slot(kSlotHigh, 1);
    fit().SetModule(hi1, window->Data().modules.Find("125mm Gatling AutoCannon I"));
    TModuleTreeForm& modules = window->ModuleBrowser();
    ShowCategory("Projectile Turrets");
    TModuleListModel& list = *modules.ListModel();
    modules.List()->setFocus();
    modules.List()->setCurrentIndex(list.index(0, 0));
    // Down the list with the keys to the 200mm AutoCannon I.
    while (modules.List()->currentIndex().row() < Row(list, "200mm AutoCannon I"))
        QTest::keyClick(modules.List(), Qt::Key_Down);
    QTest::mouseClick(window->FitForm().SlotPicture(hi1), Qt::LeftButton);
    ASSERT_EQ(window->FitForm().SelectedSlot(), &hi1);
    modules.AddToFavourites();
    ASSERT_EQ(window->Favourites().favouriteModules.size(), 1u);
    EXPECT_EQ(window->Favourites().favouriteModules[0].item->typeName, "200mm AutoCannon I");
    modules.AddToCompareList();
    ASSERT_EQ(window->ModuleComparer().Model()->rowCount(), 1);
    EXPECT_EQ(window->ModuleComparer().Model()->index(0, 0).data().toString(), "200mm AutoCannon I");
}

// The browser in front follows the character; another follows when it comes to the front.
TEST_F(BrowsersTest, BrowsersFollowTheCharacter)
{
    auto ships = [this] {
        int n = 0;
        for (int node : window->ShipBrowser().Model()->Tree().TreeOrder())
            n += window->ShipBrowser().Model()->Tree().nodes[static_cast<size_t>(node)].ship != nullptr;
        return n;
    };
    const int all = ships();
    window->SelectCharacter(1); // "all skills 0": only ships without skill requirements
    const std::string name = fit().SelectedCharacter()->name;
    EXPECT_EQ(window->ShipBrowser().Model()->Tree().nodes[0].caption, "Ships " + name + " can fly");
    EXPECT_LT(ships(), all / 10);
    TModuleTreeForm& modules = window->ModuleBrowser();
    EXPECT_NE(modules.BuiltFor(), fit().SelectedCharacter());
    window->BrowserTabs()->setCurrentWidget(&modules);
    EXPECT_EQ(modules.BuiltFor(), fit().SelectedCharacter());
    EXPECT_EQ(modules.TreeModel()->Tree().nodes[0].caption, "Modules " + name + " can equip");
    // All modules shown: what the character cannot equip is listed in red.
    modules.AllButton()->click();
    ShowCategory("Projectile Turrets");
    const QModelIndex first = modules.ListModel()->index(0, 0);
    EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(first.data(Qt::ToolTipRole).toString().isEmpty());
}

// Typing filters from the third character on, a template replaces the text, sorting turns
// round on a second click, Ctrl+F finds the search box.
TEST_F(BrowsersTest, FilteringAndSorting)
{
    TModuleTreeForm& modules = window->ModuleBrowser();
    window->BrowserTabs()->setCurrentWidget(&modules);
    ShowCategory("Projectile Turrets");
    const QString place = modules.ListModel()->Caption();
    QTest::keyClicks(modules.SearchBox(), "au");
    EXPECT_EQ(modules.ListModel()->Caption(), place);
    QTest::keyClicks(modules.SearchBox(), "t");
    EXPECT_TRUE(modules.FilterActive());
    EXPECT_TRUE(modules.ListModel()->Caption().startsWith("search results ("));
    for (int r = 0; r < modules.ListModel()->rowCount(); ++r)
        EXPECT_NE(
            QString::fromStdString(modules.ListModel()->ModuleAt(r)->typeName).indexOf("aut", 0, Qt::CaseInsensitive),
            -1);
    EXPECT_TRUE(modules.Tree()->isHidden());

    modules.TemplateBox()->setCurrentIndex(1);
    EXPECT_TRUE(modules.SearchBox()->text().isEmpty());
    EXPECT_TRUE(modules.FilterButton()->isChecked());
    const int templated = modules.ListModel()->rowCount();
    EXPECT_GT(templated, 0);
    modules.TemplateBox()->setCurrentIndex(0);
    EXPECT_FALSE(modules.FilterActive());
    EXPECT_FALSE(modules.Tree()->isHidden());

    ShowCategory("Projectile Turrets");
    modules.List()->header()->sectionClicked(0);
    EXPECT_TRUE(modules.SortAscending());
    modules.List()->header()->sectionClicked(0);
    EXPECT_FALSE(modules.SortAscending());
    const TModuleListModel& list = *modules.ListModel();
    for (int r = 1; r < list.rowCount(); ++r)
        EXPECT_GE(CompareNames(list.ModuleAt(r - 1)->typeName, list.ModuleAt(r)->typeName), 0);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keySequence(window.get(), QKeySequence::Find);
    EXPECT_EQ(QApplication::focusWidget(), modules.SearchBox());
}

// The comparers: toggled from the Compare menu, fed from the browsers (by drop and by "Add to
// compare list"), and a compared module dragged onto a slot.
TEST_F(BrowsersTest, ComparersTakeAndGiveItems)
{
    TCompareForm& ships = window->ShipComparer();
    TCompareForm& modules = window->ModuleComparer();
    EXPECT_EQ(ships.windowTitle(), "Compare Ships");
    EXPECT_EQ(modules.windowTitle(), "Compare Modules");
    QAction* toggle = window->findChild<QAction*>("acCompareShips");
    toggle->trigger();
    EXPECT_TRUE(ships.isVisible());
    toggle->trigger();
    EXPECT_FALSE(ships.isVisible());
    EXPECT_TRUE(std::filesystem::exists(folder / "colDefShip.dat")); // written (empty) on closing
    EXPECT_EQ(test::ReadAll(folder / "colDefShip.dat"), "");

    // A ship dragged from the ship browser onto the ship comparer; a module is refused there.
    TShipTreeForm& shipBrowser = window->ShipBrowser();
    const QModelIndex rifter = Find(*shipBrowser.Model(), "Rifter");
    ASSERT_TRUE(DragOnto(*shipBrowser.Model(), rifter, ships.List()->viewport()));
    ASSERT_EQ(ships.Model()->rowCount(), 1);
    EXPECT_EQ(ships.Model()->index(0, 0).data().toString(), "Rifter");
    EXPECT_GT(ships.Columns()->count(), 10); // every property met, none ticked
    EXPECT_EQ(ships.Model()->columnCount(), 1);

    TModuleTreeForm& moduleBrowser = window->ModuleBrowser();
    ShowCategory("Projectile Turrets");
    TModuleListModel& list = *moduleBrowser.ListModel();
    const QModelIndex cannon = list.index(Row(list, "200mm AutoCannon I"), 0);
    EXPECT_FALSE(DragOnto(list, cannon, ships.List()->viewport()));
    moduleBrowser.List()->setCurrentIndex(cannon);
    MenuAction(moduleBrowser.ListMenu(), "Add to compare list")->trigger();
    EXPECT_TRUE(modules.isVisible());
    ASSERT_EQ(modules.Model()->rowCount(), 1);
    EXPECT_GT(modules.Model()->columnCount(), 3); // every module property starts ticked

    // Unticking a property takes its column away.
    const int columns = modules.Model()->columnCount();
    modules.Columns()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(modules.Model()->columnCount(), columns - 1);

    // The compared module goes onto a slot like one from the module list.
    fit().SetShip(window->Data().ships.FindByName("Rifter"));
    ASSERT_TRUE(DragOnto(*modules.Model(), modules.Model()->index(0, 0),
                         window->FitForm().SlotPicture(fit().Slot(kSlotHigh, 1))));
    ASSERT_NE(fit().Slot(kSlotHigh, 1).Module, nullptr);
    EXPECT_EQ(fit().Slot(kSlotHigh, 1).Module->typeName, "200mm AutoCannon I");

    // A column file that cannot be written is reported when its comparer closes.
    ASSERT_FALSE(std::filesystem::exists(folder / "colWidthsMods.dat"));
    std::filesystem::create_directory(folder / "colWidthsMods.dat");
    dialogs->expectedMessages = {(folder / "colWidthsMods.dat").string() + ": cannot replace file: Is a directory"};
    modules.close();
    EXPECT_TRUE(dialogs->expectedMessages.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "colDefMods.dat")); // the other file is written all the same
}

// A search finds everything searched for, by name, what the pilot cannot use in red; the ships
// have a search too; a slot selected narrows the modules to what fits it (rigs of the hull's size),
// and the narrowing goes off with its button.
TEST_F(BrowsersTest, SearchFindsWhatIsSearchedFor)
{
    window->SelectCharacter(1); // all skills 0: nothing can be used
    TModuleTreeForm& modules = window->ModuleBrowser();
    window->BrowserTabs()->setCurrentWidget(&modules);
    modules.SearchBox()->setText("light electron blaster");
    TModuleListModel& list = *modules.ListModel();
    const int row = Row(list, "Light Electron Blaster II");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.data(list.index(row, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    for (int r = 1; r < list.rowCount(); ++r)
        EXPECT_LE(CompareNames(list.ModuleAt(r - 1)->typeName, list.ModuleAt(r)->typeName), 0);

    TAmmoForm& drones = window->DroneBrowser();
    window->BrowserTabs()->setCurrentWidget(&drones);
    drones.SearchBox()->setText("hobgoblin");
    const QModelIndex hobgoblin = Find(*drones.Model(), "Hobgoblin II");
    ASSERT_TRUE(hobgoblin.isValid());
    EXPECT_TRUE(drones.Model()->data(hobgoblin, Qt::ForegroundRole).isValid());
    // The heading says what the list is: not what the pilot can use, but what was found.
    EXPECT_TRUE(drones.Model()->data(drones.Model()->index(0, 0)).toString().startsWith("search results (in red: "))
        << drones.Model()->data(drones.Model()->index(0, 0)).toString().toStdString();

    TShipTreeForm& ships = window->ShipBrowser();
    window->BrowserTabs()->setCurrentWidget(&ships);
    ships.SearchBox()->setText("rift");
    ASSERT_TRUE(Find(*ships.Model(), "Rifter").isValid());
    EXPECT_FALSE(Find(*ships.Model(), "Slasher").isValid());
    EXPECT_EQ(ships.Model()->Tree().nodes[0].caption.rfind("search results", 0), 0u);
    ships.SearchBox()->clear();
    EXPECT_NE(ships.Model()->Tree().nodes[0].caption.rfind("search results", 0), 0u); // the market tree again

    // A frigate's rig slot selected: only rigs, and only small ones.
    window->SelectCharacter(6);
    fit().SetShip(window->Data().ships.FindByName("Rifter"));
    window->BrowserTabs()->setCurrentWidget(&modules);
    modules.SearchBox()->setText("trimark");
    QTest::mouseClick(window->FitForm().SlotPicture(fit().Slot(kSlotRig, 1)), Qt::LeftButton);
    ASSERT_GT(list.rowCount(), 0);
    for (int r = 0; r < list.rowCount(); ++r) {
        EXPECT_EQ(list.ModuleAt(r)->typeSlot, kSlotRig);
        EXPECT_EQ(list.ModuleAt(r)->rigSize, fit().ActiveShip()->rigSize) << list.ModuleAt(r)->typeName;
    }
    ASSERT_TRUE(modules.SlotFilterButton()->isEnabled());
    modules.SlotFilterButton()->click();
    EXPECT_GE(Row(list, "Large Trimark Armor Pump I"), 0);
}

// The property lists and the comparer speak the game's names with units and leave out what
// players never see: "Rate of fire 2.37 s", not "speed 2370"; no "mainColor", no raw skill numbers.
TEST_F(BrowsersTest, PropertiesSpeakTheGamesNames)
{
    const TModule* cannon = window->Data().modules.Find("200mm AutoCannon II");
    ASSERT_NE(cannon, nullptr);
    TModuleTreeForm& modules = window->ModuleBrowser();
    modules.Details()->ShowModule(*cannon, nullptr);
    std::map<std::string, std::string> shown;
    QTreeWidget* props = modules.Details()->Properties();
    for (int i = 0; i < props->topLevelItemCount(); ++i)
        shown[props->topLevelItem(i)->text(0).toStdString()] = props->topLevelItem(i)->text(1).toStdString();
    ASSERT_TRUE(shown.count("Rate of fire")) << props->topLevelItemCount();
    EXPECT_TRUE(shown["Rate of fire"].ends_with(" s")) << shown["Rate of fire"];
    EXPECT_TRUE(shown["Optimal Range"].ends_with(" m")) << shown["Optimal Range"];
    for (const char* internal : {"mainColor", "speed", "requiredSkill1", "damageMultiplier"})
        EXPECT_FALSE(shown.count(internal)) << internal;
    bool skillByName = false;
    for (const auto& [name, value] : shown)
        skillByName = skillByName || value == "Small Autocannon Specialization" || value == "Gunnery";
    EXPECT_TRUE(skillByName);

    // Fitted: the values as computed, "*" where a modifier changed them.
    window->SelectCharacter(6);
    fit().SetShip(window->Data().ships.FindByName("Rifter"));
    fit().SetModule(fit().Slot(kSlotHigh, 1), cannon);
    window->FitForm().PressSlot(fit().Slot(kSlotHigh, 1));
    bool changed = false;
    QTreeWidget* fitted = window->FitForm().PropertyList();
    for (int i = 0; i < fitted->topLevelItemCount(); ++i)
        changed = changed || fitted->topLevelItem(i)->text(0) == "Rate of fire *";
    EXPECT_TRUE(changed);

    window->ModuleComparer().AddModule(cannon);
    QStringList columns;
    for (int c = 0; c < window->ModuleComparer().Model()->columnCount(); ++c)
        columns << window->ModuleComparer().Model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(columns.contains("Rate of fire (s)")) << columns.join(", ").toStdString();
    EXPECT_FALSE(columns.contains("speed"));
}

// Every item has a picture of its own kind, never the question mark: heat sinks, gyrostabilizers
// and ballistic controls each their own, drone upgrades and tracking links as drones'.
TEST_F(BrowsersTest, EveryItemHasAPictureOfItsKind)
{
    for (const auto& e : window->Data().modules) {
        const std::string icon = IconOf(*e.object);
        EXPECT_TRUE(TPictureBook::Knows("B32_" + icon)) << e.object->typeName << ": " << icon;
    }
    const std::map<std::string, std::string> kinds = {{"Heat Sink II", "heatsink"},
                                                      {"Gyrostabilizer II", "gyrostabilizer"},
                                                      {"Ballistic Control System II", "ballistic"},
                                                      {"Tracking Enhancer II", "tracking"},
                                                      {"Drone Damage Amplifier II", "droneupgrade"},
                                                      {"Omnidirectional Tracking Link II", "droneupgrade"},
                                                      {"Covert Ops Cloaking Device II", "cloak"},
                                                      {"Small Energy Neutralizer II", "neutralizer"}};
    std::set<std::string> distinct;
    for (const auto& [name, icon] : kinds) {
        const TModule* m = window->Data().modules.Find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(IconOf(*m), icon) << name;
        distinct.insert(IconOf(*m));
    }
    EXPECT_EQ(distinct.size(), 7u);
}

// Charges as players load them: a drop or a double-click fills every weapon that takes the charge
// (Shift: the one dropped on); with a weapon selected the ammunition list narrows to its charges,
// each with what it makes of the weapon; a module moved onto another swaps with it.
TEST_F(BrowsersTest, ChargesGoIntoEveryWeaponThatTakesThem)
{
    window->SelectCharacter(6); // all skills 5
    ASSERT_TRUE(window->PasteFit("[Apocalypse, Beams]\n\n\n" + [] {
        std::string highs;
        for (int i = 0; i < 8; ++i)
            highs += "Tachyon Beam Laser II\n";
        return highs;
    }()));
    TAmmoForm& ammo = window->AmmoBrowser();
    window->BrowserTabs()->setCurrentWidget(&ammo);
    const TSlot& hi1 = fit().Slot(kSlotHigh, 1);
    const QModelIndex multifrequency = Find(*ammo.Model(), "Multifrequency L");
    ASSERT_TRUE(multifrequency.isValid());
    ASSERT_TRUE(DragOnto(*ammo.Model(), multifrequency, window->FitForm().ChargePicture(hi1)));
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(fit().Slot(kSlotHigh, n).Charge->typeName, "Multifrequency L") << n;
    // One step of the history for the eight.
    window->History().Undo();
    EXPECT_EQ(fit().Slot(kSlotHigh, 8).Charge, nullptr);
    window->History().Redo();
    const double eight = ComputeDerived(fit()).dps;
    EXPECT_GT(eight, 0);

    ASSERT_TRUE(DragOnto(*ammo.Model(), Find(*ammo.Model(), "Gamma L"), window->FitForm().ChargePicture(hi1),
                         Qt::ShiftModifier));
    EXPECT_EQ(hi1.Charge->typeName, "Gamma L");
    EXPECT_EQ(fit().Slot(kSlotHigh, 2).Charge->typeName, "Multifrequency L");

    // The selected weapon's charges, each computed in its place; the loaded one in bold.
    window->FitForm().PressSlot(fit().Slot(kSlotHigh, 2));
    ASSERT_TRUE(ammo.ShowsWeapon());
    QTreeWidget* list = ammo.WeaponList();
    ASSERT_GT(list->topLevelItemCount(), 10);
    QTreeWidgetItem* loaded = nullptr;
    QTreeWidgetItem* gamma = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        EXPECT_FALSE(item->text(1).isEmpty()) << item->text(0).toStdString();
        if (item->font(0).bold())
            loaded = item;
        if (item->text(0) == "Gamma L")
            gamma = item;
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->text(0), "Multifrequency L");
    ASSERT_NE(gamma, nullptr);
    EXPECT_TRUE(gamma->text(3).endsWith(" km")) << gamma->text(3).toStdString();
    EXPECT_NE(gamma->text(4), "");
    // Double-clicked: into every weapon.
    Q_EMIT list->itemActivated(gamma, 0);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(fit().Slot(kSlotHigh, n).Charge->typeName, "Gamma L") << n;
    EXPECT_LT(ComputeDerived(fit()).dps, eight); // Gamma does less than Multifrequency
    // "Weapon" off: the market tree again.
    ammo.WeaponButton()->click();
    EXPECT_FALSE(ammo.ShowsWeapon());
    ammo.WeaponButton()->click();

    // A module moved onto an occupied slot swaps with it, each with its charge.
    window->History().Run(
        [&] { fit().SetModule(fit().Slot(kSlotHigh, 3), window->Data().modules.Find("Small Energy Neutralizer II")); });
    TDrag move{.source = TDragSource::SlotPicture, .module = hi1.Module, .fromSlot = &hi1};
    window->History().Run([&] { fit().DropOnSlot(fit().Slot(kSlotHigh, 3), move); });
    EXPECT_EQ(fit().Slot(kSlotHigh, 3).Module->typeName, "Tachyon Beam Laser II");
    EXPECT_EQ(fit().Slot(kSlotHigh, 3).Charge->typeName, "Gamma L");
    ASSERT_NE(hi1.Module, nullptr);
    EXPECT_EQ(hi1.Module->typeName, "Small Energy Neutralizer II");
    EXPECT_EQ(hi1.Charge, nullptr);
}

} // namespace
} // namespace kh

namespace kh {
namespace {

// With a slot selected and the list narrowed to it, the module list shows what each module would
// change (filled in from the workers); a change of the fit while they compute gives the values of
// the new fit; a column sorts by the gain.
TEST_F(BrowsersTest, ModuleListPreviewsWhatEachModuleWouldChange)
{
    const TGameData& d = window->Data();
    window->SelectCharacter(6); // all skills 5
    const TFitText read = ReadFitText("[Apocalypse, Preview]\nHeat Sink II\nDamage Control II\n\n\n"
                                      "Mega Pulse Laser II, Conflagration L\nMega Pulse Laser II, Conflagration L\n",
                                      d.ships, d.modules, d.gameRules.get());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(ApplySetup(fit(), read.setup, d.ships, d.modules));
    TModuleTreeForm& modules = window->ModuleBrowser();
    window->BrowserTabs()->setCurrentWidget(&modules);
    const TSlot& low3 = fit().Slot(kSlotLow, 3);
    window->FitForm().PressSlot(low3);
    modules.SlotFilterButton()->setChecked(true);
    modules.SearchBox()->setText("heat sink");
    TModuleListModel& list = *modules.ListModel();
    ASSERT_TRUE(list.Previewing());
    ASSERT_GT(list.rowCount(), 3);
    EXPECT_EQ(list.columnCount(), 1 + TModuleListModel::kPreviewColumns);
    EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), "DPS");
    // The fit changes while the values come: those shown are the new fit's.
    window->History().Run([&] { fit().SetModule(fit().Slot(kSlotLow, 1), d.modules.Find("Tracking Enhancer II")); });
    for (int i = 0; i < 2000 && modules.PreviewRunning(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(modules.PreviewRunning());
    const TPreviewNumbers base = PreviewNumbersOf(fit().Result());
    for (int r = 0; r < list.rowCount(); ++r) {
        const std::optional<TPreviewNumbers> got = list.PreviewOf(r);
        ASSERT_TRUE(got) << list.ModuleAt(r)->typeName;
        const TPreviewNumbers want = PreviewWith(SnapshotOf(fit(), SystemClock::Instance().Now()), low3.Index(),
                                                 list.ModuleAt(r), TPreviewAs::Module);
        EXPECT_DOUBLE_EQ(got->dps, want.dps) << list.ModuleAt(r)->typeName;
        EXPECT_DOUBLE_EQ(got->ehp, want.ehp) << list.ModuleAt(r)->typeName;
    }
    // A heat sink adds damage: green, "+" and the gain sorts it first.
    const int sink = Row(list, "Heat Sink II");
    ASSERT_GE(sink, 0);
    EXPECT_GT(*list.PreviewGain(sink, 1), 0);
    EXPECT_TRUE(list.data(list.index(sink, 1)).toString().startsWith("+"));
    EXPECT_EQ(list.data(list.index(sink, 1), Qt::ForegroundRole).value<QColor>(), QColor(0x2e, 0x8b, 0x3e));
    EXPECT_DOUBLE_EQ(*list.PreviewGain(sink, 1), list.PreviewOf(sink)->dps - base.dps);
    modules.SortClicked(1);
    for (int r = 1; r < list.rowCount(); ++r)
        EXPECT_GE(*list.PreviewGain(r - 1, 1), *list.PreviewGain(r, 1));
    // The slot let go: no preview.
    modules.SlotFilterButton()->setChecked(false);
    modules.RefreshModuleList();
    EXPECT_FALSE(list.Previewing());
}

} // namespace
} // namespace kh

namespace kh {
namespace {

// The selected weapon's charges show what each makes of the whole fit in every weapon that loads
// it (its DPS change and capacitor), filled in from the workers; those shown after a change of the
// fit under way are the new fit's, and each equals the fit with the charge loaded.
TEST_F(BrowsersTest, AmmoListPreviewsTheFitWithEachCharge)
{
    const TGameData& d = window->Data();
    window->SelectCharacter(6); // all skills 5
    const TFitText read = ReadFitText("[Apocalypse, Lasers]\nDamage Control II\n\nCap Recharger II\n\n"
                                      "Mega Pulse Laser II, Conflagration L\nMega Pulse Laser II, Conflagration L\n"
                                      "Mega Pulse Laser II, Conflagration L\n",
                                      d.ships, d.modules, d.gameRules.get());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(ApplySetup(fit(), read.setup, d.ships, d.modules));
    TAmmoForm& ammo = window->AmmoBrowser();
    window->BrowserTabs()->setCurrentWidget(&ammo);
    window->FitForm().PressSlot(fit().Slot(kSlotHigh, 2));
    ASSERT_TRUE(ammo.ShowsWeapon());
    window->History().Run([&] { fit().SetModule(fit().Slot(kSlotLow, 2), d.modules.Find("Heat Sink II")); });
    for (int i = 0; i < 2000 && ammo.PreviewRunning(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(ammo.PreviewRunning());
    QTreeWidget* list = ammo.WeaponList();
    ASSERT_GT(list->topLevelItemCount(), 10);
    const double dpsNow = PreviewNumbersOf(fit().Result()).dps;
    // What the rows show, read before loading anything (a load lists the charges anew).
    struct TShown
    {
        const TModule* charge;
        double change;
        QString capacitor;
        QColor colour;
        QColor capacitorColour;
    };
    std::vector<TShown> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        shown.push_back({d.modules.FindByTypeID(item->data(0, Qt::UserRole).toInt()),
                         item->data(5, Qt::UserRole + 1).toDouble(), item->text(6), item->foreground(5).color(),
                         item->foreground(6).color()});
    }
    bool someBetter = false, someWorse = false;
    for (const TShown& row : shown) {
        ASSERT_NE(row.charge, nullptr);
        SCOPED_TRACE(row.charge->typeName);
        const TFitState before = fit().State();
        fit().LoadChargeIntoAll(row.charge);
        const TPreviewNumbers loaded = PreviewNumbersOf(fit().Result());
        fit().Restore(before);
        EXPECT_NEAR(row.change, loaded.dps - dpsNow, 1e-9);
        EXPECT_EQ(row.capacitor, CapacitorText(loaded));
        EXPECT_FALSE(row.capacitor.isEmpty());
        someWorse |= row.colour == QColor(0xc6, 0x28, 0x28);
        someBetter |= row.capacitorColour == QColor(0x2e, 0x8b, 0x3e);
    }
    // Conflagration hits hardest and takes the most capacitor of them all.
    EXPECT_TRUE(someWorse);
    EXPECT_TRUE(someBetter);
}

} // namespace
} // namespace kh

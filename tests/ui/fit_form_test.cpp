#include "fit_form_fixture.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "simulation/simulation.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace kh {
namespace {

using namespace test;

class FitFormTest : public FitFormFixture
{};

TEST_F(FitFormTest, DropsFollowTheFitsRules)
{
    // A ship from the ship browser, dropped on the view.
    EXPECT_TRUE(DropOn(&form, {TDragSource::ShipBrowser, kTristan, -1}));
    ASSERT_NE(fit.ActiveShip(), nullptr);
    EXPECT_EQ(fit.ActiveShip()->typeID, kTristan);
    EXPECT_NE(form.ShipName()->text().indexOf("Tristan"), -1);

    // Modules: the right row and an open slot. A turret past the hardpoints is fitted all the same
    // and the problem shown under the slots, in red, until it goes.
    EXPECT_TRUE(DropOn(form.SlotPicture(Hi(1)), FromModules(kBlaster)));
    EXPECT_TRUE(DropOn(form.SlotPicture(Hi(2)), FromModules(kBlaster)));
    EXPECT_TRUE(form.ProblemsLabel()->isHidden());
    EXPECT_TRUE(DropOn(form.SlotPicture(Hi(3)), FromModules(kBlaster))); // no turret hardpoint left
    EXPECT_EQ(Hi(3).Module, Module(kBlaster));
    EXPECT_FALSE(form.ProblemsLabel()->isHidden());
    EXPECT_TRUE(form.ProblemsLabel()->text().startsWith("turrets: ")) << form.ProblemsLabel()->text().toStdString();
    fit.SetModule(Hi(3), nullptr);
    EXPECT_TRUE(form.ProblemsLabel()->isHidden());
    EXPECT_FALSE(DropOn(form.SlotPicture(Hi(4)), FromModules(kBlaster)));                    // closed
    EXPECT_FALSE(DropOn(form.SlotPicture(fit.Slot(kSlotMedium, 1)), FromModules(kBlaster))); // wrong row
    EXPECT_TRUE(DropOn(form.SlotPicture(fit.Slot(kSlotLow, 1)), FromModules(kHardener)));
    EXPECT_EQ(Hi(1).Module, Module(kBlaster));
    EXPECT_EQ(Hi(3).Module, nullptr);
    EXPECT_EQ(form.SlotPicture(Hi(1))->PictureName(), "B32_" + Module(kBlaster)->typeIcon);
    EXPECT_EQ(form.SlotPicture(Hi(4))->PictureName(), "32_disabled");
    EXPECT_EQ(form.SlotPicture(Hi(3))->PictureName(), "32_HISLOT");

    // Charges: onto the charge picture of a weapon of their size only.
    ASSERT_NE(form.ChargePicture(Hi(1)), nullptr);
    EXPECT_FALSE(form.ChargePicture(Hi(1))->isHidden());
    EXPECT_TRUE(form.ChargePicture(Hi(3))->isHidden()); // no module, no charge position
    EXPECT_FALSE(DropOn(form.ChargePicture(Hi(1)), {TDragSource::AmmoBrowser, kChargeM, -1}));
    EXPECT_TRUE(DropOn(form.ChargePicture(Hi(1)), {TDragSource::AmmoBrowser, kChargeS, -1}));
    EXPECT_EQ(Hi(1).Charge, Module(kChargeS));
    EXPECT_EQ(form.ChargePicture(Hi(1))->PictureName(), "16B_16_" + Module(kChargeS)->typeIcon);
    EXPECT_FALSE(DropOn(form.SlotPicture(fit.Slot(kSlotLow, 1)), {TDragSource::AmmoBrowser, kChargeS, -1}));

    // A module dragged from one slot to another moves; dragged onto a closed slot it goes.
    const TSlot& low1 = fit.Slot(kSlotLow, 1);
    const TSlot& low2 = fit.Slot(kSlotLow, 2);
    EXPECT_TRUE(DropOn(form.SlotPicture(low2), {TDragSource::SlotPicture, kHardener, low1.Index()}));
    EXPECT_EQ(low1.Module, nullptr);
    EXPECT_EQ(low2.Module, Module(kHardener));
    EXPECT_TRUE(DropOn(form.SlotPicture(Hi(5)), {TDragSource::SlotPicture, kBlaster, Hi(2).Index()}));
    EXPECT_EQ(Hi(2).Module, nullptr);
    // A slot's drag from another running copy of the program names a slot of that copy's fit:
    // it moves nothing here.
    const QByteArray foreign = QByteArray::number(static_cast<int>(TDragSource::SlotPicture)) + ' ' +
                               QByteArray::number(kBlaster) + ' ' + QByteArray::number(Hi(1).Index()) + ' ' +
                               QByteArray::number(QCoreApplication::applicationPid() + 1);
    ASSERT_EQ(Hi(1).Module, Module(kBlaster));
    EXPECT_FALSE(DropBytes(form.SlotPicture(Hi(2)), foreign));
    EXPECT_EQ(Hi(1).Module, Module(kBlaster));
    EXPECT_EQ(Hi(2).Module, nullptr);
    // The freed hardpoint takes the third blaster now.
    EXPECT_TRUE(DropOn(form.SlotPicture(Hi(3)), FromModules(kBlaster)));

    // While simulating nothing is taken.
    TSimulation sim(fit);
    ASSERT_TRUE(sim.StartSimulation());
    EXPECT_FALSE(DropOn(form.SlotPicture(Hi(2)), FromModules(kBlaster)));
    EXPECT_FALSE(DropOn(&form, {TDragSource::ShipBrowser, kTristan, -1}));
    sim.StopSimulation();
}

TEST_F(FitFormTest, MouseAndKeys)
{
    history.Run([&] { fit.SetShip(Data().ships.FindByTypeID(kTristan)); });
    form.Drop(FromModules(kBlaster), &Hi(1));
    form.Drop({TDragSource::AmmoBrowser, kChargeS, -1}, &Hi(1));
    form.Drop(FromModules(kHardener), &fit.Slot(kSlotLow, 1));
    const double cpu = fit.DisplayShip().cpuUsed;
    ASSERT_GT(cpu, 0);

    // The active box switches the module off and on.
    TStateBox* box = form.SlotPicture(fit.Slot(kSlotLow, 1))->ActiveBox();
    ASSERT_FALSE(box->isHidden());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(fit.Slot(kSlotLow, 1).Active);
    EXPECT_LT(fit.DisplayShip().cpuUsed, cpu);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(fit.Slot(kSlotLow, 1).Active);

    // Right button: auto-repeat; left: selection; double-click on the charge unloads it.
    QTest::mouseClick(form.SlotPicture(Hi(1)), Qt::RightButton);
    EXPECT_TRUE(Hi(1).AutoRepeat);
    QTest::mouseClick(form.SlotPicture(Hi(1)), Qt::LeftButton);
    EXPECT_EQ(form.SelectedSlot(), &Hi(1));
    QTest::mouseDClick(form.ChargePicture(Hi(1)), Qt::LeftButton);
    EXPECT_EQ(Hi(1).Charge, nullptr);
    EXPECT_EQ(Hi(1).Module, Module(kBlaster));

    // "." and Delete remove the selected module; the slot stays open.
    QTest::keyClick(&form, Qt::Key_Period);
    EXPECT_EQ(Hi(1).Module, nullptr);
    EXPECT_TRUE(Hi(1).Enabled);
    QTest::mouseClick(form.SlotPicture(fit.Slot(kSlotLow, 1)), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Delete);
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);

    // A double-click empties a slot; every step can be undone and redone.
    form.Drop(FromModules(kBlaster), &Hi(2));
    QTest::mouseDClick(form.SlotPicture(Hi(2)), Qt::LeftButton);
    EXPECT_EQ(Hi(2).Module, nullptr);
    history.Undo();
    EXPECT_EQ(Hi(2).Module, Module(kBlaster));
    history.Undo(); // the drop
    history.Undo(); // Delete
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, Module(kHardener));
    history.Redo();
    EXPECT_EQ(fit.Slot(kSlotLow, 1).Module, nullptr);
}

// The labels show what the engine computes; an over-CPU fit turns the CPU label red and empties
// its gauge.
TEST_F(FitFormTest, LabelsGaugesAndProperties)
{
    TCharacter* pilot = session_->AllSkillsCharacter(5);
    fit.SetCharacter(pilot);
    history.Run([&] { fit.SetShip(Data().ships.FindByTypeID(kTristan)); });
    form.Drop(FromModules(kBlaster), &Hi(1));
    form.Drop({TDragSource::AmmoBrowser, kChargeS, -1}, &Hi(1));
    for (const TLabelRow& row : LabelRows(ShowShip(fit.Result(), clock))) {
        ASSERT_NE(form.ValueLabel(row.id), nullptr) << row.id;
        EXPECT_EQ(form.ValueLabel(row.id)->text().toStdString(), row.text) << row.id;
    }
    EXPECT_EQ(form.CpuGauge()->format(), QString::fromStdString(ShowShip(fit.Result(), clock).cpuGaugeText));

    // The property list of the blaster: values changed by the pilot's skills carry a "*".
    QTest::mouseClick(form.SlotPicture(Hi(1)), Qt::LeftButton);
    QTreeWidget* list = form.PropertyList();
    ASSERT_GT(list->topLevelItemCount(), 0);
    bool starred = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        starred = starred || list->topLevelItem(i)->text(0).endsWith('*');
    EXPECT_TRUE(starred);
    EXPECT_EQ(form.findChild<QLabel*>("lblModuleName")->text().toStdString(), Module(kBlaster)->typeName);

    // A module whose CPU need is far beyond the ship's output: the label turns red.
    QLabel* cpu = form.ValueLabel("cpu");
    const QColor fine = cpu->palette().color(QPalette::WindowText);
    TModule hog = *Module(kHardener);
    hog.cpu = 10000;
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 2), &hog); });
    const QColor over = cpu->palette().color(QPalette::WindowText);
    EXPECT_NE(over, fine);
    EXPECT_GT(over.red(), 2 * over.green());
    EXPECT_EQ(form.CpuGauge()->value(), form.CpuGauge()->maximum()); // full: all of it used, and more
    EXPECT_TRUE(form.CpuGauge()->format().endsWith("% used")) << form.CpuGauge()->format().toStdString();
    history.Undo();
    EXPECT_EQ(cpu->palette().color(QPalette::WindowText), fine);
}

// Every picture the view asks for is drawn, whatever the case of its name; an unknown one falls
// back to a generic picture, never to an empty one.
TEST_F(FitFormTest, PicturesByNameWithAFallback)
{
    for (const char* name : {"32_HISLOT", "32_medslot", "32_LoSlot", "32_disabled", "B32_hybrid", "b32_SHIELD",
                             "16B_16_ammo", "16B_EMPTY", "32_S587", "256_S_EMPTY"}) {
        EXPECT_TRUE(TPictureBook::Knows(name)) << name;
        const QImage image = pictures.Picture(name).toImage();
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 0) << name;
    }
    EXPECT_FALSE(TPictureBook::Knows("B32_no such icon"));
    const QImage fallback = pictures.Picture("nothing at all").toImage();
    EXPECT_EQ(fallback.width(), 32);
    EXPECT_NE(fallback.pixelColor(16, 16).alpha(), 0);
    EXPECT_EQ(pictures.Picture("64_S587", 2.0).size(), QSize(128, 128)); // sharp on high-DPI screens

    // Written pictures: an empty one, or a format without a writer, is an error with its reason.
    test::TempDir dir;
    std::string why;
    EXPECT_TRUE(WritePicture(pictures.Picture("32_HISLOT"), "JPG", dir / "slot.jpg", &why)) << why;
    EXPECT_FALSE(QImage(QString::fromStdString((dir / "slot.jpg").string())).isNull());
    EXPECT_FALSE(WritePicture(QPixmap(), "JPG", dir / "empty.jpg", &why));
    EXPECT_EQ(why, (dir / "empty.jpg").string() + ": there is no picture to write");
    EXPECT_FALSE(WritePicture(pictures.Picture("32_HISLOT"), "NO-SUCH-FORMAT", dir / "x.pic", &why));
    EXPECT_EQ(why.rfind((dir / "x.pic").string() + ": cannot encode the picture as NO-SUCH-FORMAT: ", 0), 0u) << why;
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.jpg") || std::filesystem::exists(dir / "x.pic"));

    // Portraits: only a file that this build could read and that does not decode counts as damaged.
    const QList<QByteArray> jpeg = {"jpeg", "jpg", "png"};
    QPixmap portrait;
    EXPECT_EQ(LoadPortrait(dir / "slot.jpg", jpeg, &portrait), TPortraitLoad::Loaded);
    EXPECT_EQ(portrait.size(), QSize(32, 32));
    const auto damaged = dir.Write("1.jpg", "\xFF\xD8\xFF\xE0 this is no picture");
    EXPECT_EQ(LoadPortrait(damaged, jpeg, &portrait), TPortraitLoad::Damaged);
    EXPECT_EQ(LoadPortrait(dir.Write("2.jpg", "plain text"), jpeg, &portrait), TPortraitLoad::Damaged);
    EXPECT_EQ(LoadPortrait(damaged, {"png", "bmp"}, &portrait), TPortraitLoad::Unreadable); // no JPEG reader
    EXPECT_EQ(LoadPortrait(dir / "missing.jpg", jpeg, &portrait), TPortraitLoad::Unreadable);
    EXPECT_EQ(LoadPortrait(dir.Path(), jpeg, &portrait), TPortraitLoad::Unreadable); // a folder
}

// The "Simulate" tab: it starts and stops the simulation with the tab, clicks start cycles, the
// labels, gauge and rows show what the simulation computes, and the cap level takes whole numbers.

} // namespace
} // namespace kh

namespace kh {
namespace {

// What the pilot brings and the hull is built of, in the view: the mode beside a tactical
// destroyer's name, implants dropped into their panel and removed, a strategic cruiser's places.
TEST_F(FitFormTest, ModesImplantsAndSubsystems)
{
    TFit game(&Data().effects, Data().gameRules.get(), clock);
    TFitHistory steps(game);
    TFitBridge signals(game);
    TFitForm view(game, Data(), signals, steps, pictures);
    QComboBox* mode = view.ModeChooser();
    steps.Run([&] { game.SetShip(Data().ships.FindByName("Jackdaw")); });
    ASSERT_EQ(mode->count(), 3);
    EXPECT_FALSE(mode->isHidden());
    EXPECT_EQ(mode->currentText(), "Defense");
    mode->setCurrentIndex(mode->findText("Propulsion"));
    EXPECT_EQ(game.Body().mode, static_cast<int32_t>(Data().gameRules->TypeByName("Jackdaw Propulsion Mode")->typeID));
    steps.Undo();
    EXPECT_EQ(mode->currentText(), "Defense");

    const TModule* implant = Data().modules.Find("Inherent Implants 'Noble' Hull Upgrades HG-1005");
    ASSERT_NE(implant, nullptr);
    const TDragPayload drag{TDragSource::ModuleBrowser, implant->typeID, -1};
    ASSERT_TRUE(view.AcceptsDrop(drag, &game.Slot(kSlotHigh, 1))); // onto a slot: it goes into the head
    view.Drop(drag, nullptr);
    ASSERT_EQ(view.BodyList()->topLevelItemCount(), 1);
    EXPECT_EQ(view.BodyList()->topLevelItem(0)->text(0).toStdString(), implant->typeName);
    EXPECT_EQ(view.BodyList()->topLevelItem(0)->text(1), "implant 10");
    EXPECT_EQ(view.BayTabs()->tabText(view.BayTabs()->indexOf(view.BodyPanel())), "Implants (1)");
    view.BodyList()->setCurrentItem(view.BodyList()->topLevelItem(0));
    view.RemoveSelectedBodyItem();
    EXPECT_TRUE(game.Body().implants.empty());
    EXPECT_EQ(view.BodyList()->topLevelItemCount(), 0);

    // A strategic cruiser without subsystems: its four places wait, and it has no slots.
    steps.Run([&] { game.SetShip(Data().ships.FindByName("Tengu")); });
    EXPECT_TRUE(mode->isHidden());
    EXPECT_EQ(view.BodyList()->topLevelItemCount(), 4);
    EXPECT_EQ(view.BodyList()->topLevelItem(0)->text(0), "(no core subsystem)");
    EXPECT_FALSE(game.Slot(kSlotHigh, 1).Enabled);
    view.Drop({TDragSource::ModuleBrowser, Data().modules.Find("Tengu Offensive - Support Processor")->typeID, -1},
              nullptr);
    EXPECT_TRUE(game.Slot(kSlotHigh, 7).Enabled);
    EXPECT_EQ(view.BodyList()->topLevelItem(2)->text(0), "Tengu Offensive - Support Processor");
}

} // namespace
} // namespace kh

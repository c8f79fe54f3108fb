#include "engine/calc.h"
#include "engine/cap_analysis.h"
#include "engine/simulation.h"
#include "session/session.h"
#include "support/bundled_data.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/cap_graph_form.h"
#include "ui/fit_bridge.h"
#include "ui/fit_form.h"
#include "ui/note_form.h"
#include "ui/pictures.h"
#include "ui/simulation_page.h"

#include <QApplication>
#include <QCheckBox>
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

constexpr int kTristan = 593;   // 3 high slots, 2 turret hardpoints
constexpr int kBlaster = 564;   // Light Neutron Blaster I: small hybrid turret
constexpr int kChargeS = 222;   // Antimatter Charge S: fits it
constexpr int kChargeM = 230;   // Antimatter Charge M: the wrong size
constexpr int kHardener = 1541; // Armor EM Hardener I: low slot

class FitFormTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        folder_ = new test::BundledProgramFolder();
        messages_ = new TMessageList();
        session_ = new TSession(AppPaths(folder_->Path()), *messages_);
        session_->LoadData();
    }
    static void TearDownTestSuite()
    {
        delete session_;
        delete messages_;
        delete folder_;
        delete app_;
    }

    FitFormTest() : fit(&Data().effects, clock), history(fit), bridge(fit), form(fit, Data(), bridge, history, pictures)
    {
        form.resize(form.sizeHint());
    }

    static TGameData& Data() { return session_->Data(); }
    static const TModule* Module(int id) { return Data().modules.FindByTypeID(id); }
    const TSlot& Hi(int n) const { return fit.Slot(kSlotHigh, n); }
    TDragPayload FromModules(int id) const { return {TDragSource::ModuleBrowser, id, -1}; }

    // Sends a real drag-enter and drop to a widget, as a drag from elsewhere would.
    static bool DropOn(QWidget* target, const TDragPayload& payload) { return DropBytes(target, EncodeDrag(payload)); }
    static bool DropBytes(QWidget* target, const QByteArray& bytes)
    {
        QMimeData mime;
        mime.setData(kDragMimeType, bytes);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    ManualClock clock{46000.0};
    TFit fit;
    TFitHistory history;
    TFitBridge bridge;
    TPictureBook pictures;
    TFitForm form;
    static QApplication* app_;
    static test::BundledProgramFolder* folder_;
    static TMessageList* messages_;
    static TSession* session_;
};
QApplication* FitFormTest::app_ = nullptr;
test::BundledProgramFolder* FitFormTest::folder_ = nullptr;
TMessageList* FitFormTest::messages_ = nullptr;
TSession* FitFormTest::session_ = nullptr;

TEST_F(FitFormTest, DropsFollowTheFitsRules)
{
    // A ship from the ship browser, dropped on the view.
    EXPECT_TRUE(DropOn(&form, {TDragSource::ShipBrowser, kTristan, -1}));
    ASSERT_NE(fit.ActiveShip(), nullptr);
    EXPECT_EQ(fit.ActiveShip()->typeID, kTristan);
    EXPECT_NE(form.ShipName()->text().indexOf("Tristan"), -1);

    // Modules: the right row, an open slot and a free hardpoint.
    EXPECT_TRUE(DropOn(form.SlotPicture(Hi(1)), FromModules(kBlaster)));
    EXPECT_TRUE(DropOn(form.SlotPicture(Hi(2)), FromModules(kBlaster)));
    EXPECT_FALSE(DropOn(form.SlotPicture(Hi(3)), FromModules(kBlaster)));                    // no turret hardpoint left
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
    QCheckBox* box = form.SlotPicture(fit.Slot(kSlotLow, 1))->ActiveBox();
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
    for (const TLabelRow& row : LabelRows(ShowShip(fit.DisplayShip(), clock))) {
        ASSERT_NE(form.ValueLabel(row.id), nullptr) << row.id;
        EXPECT_EQ(form.ValueLabel(row.id)->text().toStdString(), row.text) << row.id;
    }
    EXPECT_EQ(form.CpuGauge()->format(), QString::fromStdString(ShowShip(fit.DisplayShip(), clock).cpuGaugeText));

    // The property list of the blaster: values changed by the pilot's skills carry a "*".
    QTest::mouseClick(form.SlotPicture(Hi(1)), Qt::LeftButton);
    QTreeWidget* list = form.PropertyList();
    ASSERT_GT(list->topLevelItemCount(), 0);
    bool starred = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        starred = starred || list->topLevelItem(i)->text(0).endsWith('*');
    EXPECT_TRUE(starred);
    EXPECT_EQ(form.findChild<QLabel*>("lblModuleName")->text().toStdString(), Module(kBlaster)->typeName);

    // A module whose CPU need is far beyond the ship's output.
    TModule hog = *Module(kHardener);
    hog.cpu = 10000;
    history.Run([&] { fit.SetModule(fit.Slot(kSlotLow, 2), &hog); });
    QLabel* cpu = form.ValueLabel("cpu");
    EXPECT_EQ(cpu->palette().color(QPalette::WindowText), QColor(0xd9, 0x53, 0x4f));
    EXPECT_EQ(form.CpuGauge()->value(), 0);
    EXPECT_EQ(form.CpuGauge()->format(), "0%");
    history.Undo();
    EXPECT_NE(cpu->palette().color(QPalette::WindowText), QColor(0xd9, 0x53, 0x4f));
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
TEST_F(FitFormTest, SimulateTab)
{
    test::ScriptedDialogs dialogs;
    TMessageList messages;
    TSimulation sim(fit, &messages);
    form.AttachSimulation(sim, bridge, dialogs);
    QTabWidget* tabs = form.Tabs();
    ASSERT_EQ(tabs->count(), 2);
    tabs->setCurrentIndex(1); // no ship: the message, and back to "Fit"
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"please select a ship first"});

    history.Run([&] { fit.SetShip(Data().ships.FindByTypeID(kTristan)); });
    const TSlot& burner = fit.Slot(kSlotMedium, 1);
    form.Drop(FromModules(439), &burner); // 1MN Afterburner I
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(fit.Simulating());
    TSimulationPage* page = form.SimulationPage();
    EXPECT_TRUE(page->Ticking());
    QTest::mouseClick(form.SlotPicture(burner), Qt::RightButton); // repeat
    QTest::mouseClick(form.SlotPicture(burner), Qt::LeftButton);  // start
    EXPECT_TRUE(sim.Overlay(burner).active);
    ASSERT_EQ(page->ActiveList()->topLevelItemCount(), 1);
    EXPECT_EQ(page->ActiveList()->topLevelItem(0)->text(0), "1MN Afterburner I (1)");
    page->AdvanceBy(4000);
    const TSimulationTexts& t = sim.Texts();
    EXPECT_EQ(page->Drain()->text().toStdString(), t.drain);
    EXPECT_EQ(page->Verdict()->text().toStdString(), t.verdict);
    EXPECT_EQ(page->Velocity()->text().toStdString(), t.velocity);
    EXPECT_EQ(page->Gauge()->value(), t.gaugePos);
    EXPECT_EQ(page->Gauge()->format().toStdString(), t.gaugeText);
    EXPECT_EQ(tabs->tabText(1), "Simulate - 00:00:04");
    EXPECT_EQ(page->ActiveList()->topLevelItem(0)->text(1).toStdString(), sim.ActiveRows()[0].remaining);

    // The cap level: a whole number of 0 or more is taken, anything else changes nothing.
    dialogs.inputs = {"abc", "-5", "0"};
    const double before = sim.Ship().CapNow(clock);
    page->AskCapLevel();
    page->AskCapLevel();
    EXPECT_DOUBLE_EQ(sim.Ship().CapNow(clock), before);
    page->AskCapLevel();
    EXPECT_LT(sim.Ship().CapNow(clock), 1);
    // With the capacitor empty, auto shutdown refuses the next cycle.
    page->AdvanceBy(10000);
    EXPECT_GE(sim.RefusedCount(), 1);

    // While simulating the fit stands still: drops and double-clicks do nothing.
    QTest::mouseDClick(form.SlotPicture(burner), Qt::LeftButton);
    EXPECT_NE(burner.Module, nullptr);

    tabs->setCurrentIndex(0); // back to "Fit": everything stops
    EXPECT_FALSE(fit.Simulating());
    EXPECT_FALSE(page->Ticking());
    EXPECT_EQ(tabs->tabText(1), "Simulate");
    EXPECT_EQ(page->ActiveList()->topLevelItemCount(), 0);
}

// Runs of points on one x become the stroke they draw: start, lowest and highest, end.
TEST(DrawnPoints, KeepTheStrokeOfEachRun)
{
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(DrawnPoints(P{}), QList<QPointF>{});
    EXPECT_EQ(DrawnPoints(P{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}}),
              (QList<QPointF>{{0, 1}, {0, 4}, {1, 5}, {1, 6}}));
    EXPECT_EQ(DrawnPoints(P{{0, 9}, {0, 3}, {0, 7}, {0, 5}, {2, 4}}), (QList<QPointF>{{0, 9}, {0, 3}, {0, 5}, {2, 4}}));
    EXPECT_EQ(DrawnPoints(P{{0, 1}, {0, 8}, {0, 0}, {0, 2}}), (QList<QPointF>{{0, 1}, {0, 0}, {0, 8}, {0, 2}}));
}

// The recharge graph follows the fit and the simulation, stays in step with its button, and saves
// itself as a picture; the explanation opens in a note that closes by itself.
TEST_F(FitFormTest, GraphAndExplanation)
{
    test::ScriptedDialogs dialogs;
    TSimulation sim(fit);
    form.AttachSimulation(sim, bridge, dialogs);
    history.Run([&] { fit.SetShip(Data().ships.FindByTypeID(kTristan)); });
    TSimulationPage* page = form.SimulationPage();
    page->GraphButton()->click();
    TCapGraphForm* graph = page->Graph();
    ASSERT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->windowTitle(), "Capacitor recharge graph");
    EXPECT_EQ(graph->Title().toStdString(), fit.DisplayShip().typeName);
    const TCapPlot expected = PlotCapacitor(fit.DisplayShip(), 0);
    EXPECT_EQ(graph->Level()->points(), DrawnPoints(expected.a));
    EXPECT_EQ(graph->Rate()->points(), DrawnPoints(expected.b));
    EXPECT_EQ(graph->Level()->points().back(), QPointF(expected.a.back().first, expected.a.back().second));
    EXPECT_DOUBLE_EQ(graph->BottomAxis()->max(), expected.bottomMax);
    EXPECT_DOUBLE_EQ(graph->LeftAxis()->max(), expected.leftMax);

    // A capacitor module changes the curve: the graph follows the recalculation.
    const double before = graph->LeftAxis()->max();
    TModule battery = *Module(kHardener);
    battery.typeSlot = kSlotMedium;
    battery.capacitorBonus = 500;
    fit.SetModule(fit.Slot(kSlotMedium, 1), &battery);
    EXPECT_GT(graph->LeftAxis()->max(), before);

    // In a simulation it plots the simulation ship with the drain: the drain line at its height.
    fit.SetModule(fit.Slot(kSlotMedium, 2), Module(439)); // 1MN Afterburner I
    form.Tabs()->setCurrentIndex(1);
    fit.SetAutoRepeat(fit.Slot(kSlotMedium, 2), true);
    form.PressSlot(fit.Slot(kSlotMedium, 2));
    page->AdvanceBy(400);
    ASSERT_EQ(graph->Drain()->count(), 2);
    EXPECT_DOUBLE_EQ(graph->Drain()->at(0).y(), sim.LastDrain());
    EXPECT_GT(sim.LastDrain(), 0);

    test::TempDir dir;
    EXPECT_TRUE(graph->SaveAs((dir / "graph.png").string()));
    EXPECT_FALSE(QImage(QString::fromStdString((dir / "graph.png").string())).isNull());
    std::string why;
    const auto blocked = dir / "graph.png" / "again.png"; // under a file: never writable
    EXPECT_FALSE(graph->SaveAs(blocked.string(), &why));
    EXPECT_EQ(why.rfind(blocked.string() + ": cannot", 0), 0u) << why;
    graph->close(); // the window closed: the button comes up
    EXPECT_FALSE(page->GraphButton()->isChecked());

    page->ShowExplanation(QPoint(300, 200));
    EXPECT_TRUE(page->Note()->isVisible());
    EXPECT_EQ(page->Note()->Text().toStdString(), CapacitorExplanation(sim.Ship(), sim.LastDrain()));
    EXPECT_EQ(page->Note()->pos(), QPoint(270, 215));
    form.ShowFitTab();
}

TEST_F(FitFormTest, NoteClosesWhenLeftAlone)
{
    ManualClock time(46000.0);
    TNoteForm note(time);
    note.ShowNote(QPoint(100, 100), "two\nlines");
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.size(), QSize(257, 103));
    EXPECT_NEAR(note.windowOpacity(), 215.0 / 255.0, 0.01);
    time.AdvanceMs(4000);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(110, 110), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&note, &move); // the mouse over it keeps it open
    time.AdvanceMs(4000);
    note.CheckClose();
    EXPECT_TRUE(note.isVisible());
    time.AdvanceMs(2000);
    note.CheckClose();
    EXPECT_FALSE(note.isVisible());
    note.ShowNote(QPoint(100, 100), "again");
    QTest::mouseClick(&note, Qt::LeftButton); // a click closes it at once
    EXPECT_FALSE(note.isVisible());
}

} // namespace
} // namespace kh

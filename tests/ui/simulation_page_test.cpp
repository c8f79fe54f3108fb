#include "fit_form_fixture.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "simulation/simulation.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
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

using namespace test;

class SimulationPageTest : public FitFormFixture
{};

TEST_F(SimulationPageTest, SimulateTab)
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

} // namespace
} // namespace kh

#include "fit_form_fixture.h"
#include "rules/calc.h"
#include "rules/cap_analysis.h"
#include "simulation/simulation.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/cap_graph_form.h"
#include "ui/note_form.h"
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

class CapGraphTest : public FitFormFixture
{};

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
TEST_F(CapGraphTest, GraphAndExplanation)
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

} // namespace
} // namespace kh

#include "ui/steady_tab_widget.h"

#include <QApplication>
#include <QTabBar>

#include <gtest/gtest.h>

namespace kh {
namespace {

// A caption that grows still gets the room it needs: only layouts that change nothing are skipped.
TEST(SteadyTabWidget, AGrowingCaptionWidensItsTab)
{
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TSteadyTabWidget tabs;
    tabs.addTab(new QWidget, "Fit");
    tabs.addTab(new QWidget, "Simulate");
    tabs.resize(600, 300);
    tabs.show();
    QApplication::processEvents();
    const int before = tabs.tabBar()->tabRect(1).width();

    tabs.SetCaption(1, "Simulate - 00:00:01");
    QApplication::processEvents();
    EXPECT_EQ(tabs.tabText(1), "Simulate - 00:00:01");
    EXPECT_GT(tabs.tabBar()->tabRect(1).width(), before);
    EXPECT_GE(tabs.tabBar()->width(), tabs.tabBar()->tabRect(1).right());

    tabs.SetCaption(1, "Simulate - 00:00:02"); // same width: nothing to lay out
    QApplication::processEvents();
    EXPECT_EQ(tabs.tabText(1), "Simulate - 00:00:02");
    EXPECT_GE(tabs.tabBar()->width(), tabs.tabBar()->tabRect(1).right());
}

} // namespace
} // namespace kh

#include "shell/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(MainWindow, OpensAndClosesCleanly)
{
    int argc = 1;
    char name[] = "test_shell";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    {
        TMainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.windowTitle().startsWith("Keelhaven"));
        window.ShowStatus("loading ships");
        EXPECT_EQ(window.findChild<QLabel*>("statusText")->text(), "loading ships");
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(window.isVisible());
    }
    QCoreApplication::processEvents();
}

} // namespace
} // namespace kh

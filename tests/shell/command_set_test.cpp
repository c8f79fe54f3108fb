#include "shell/commands.h"
#include "support/window_app.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kh {
namespace {

class CommandSetTest : public test::WindowSuite
{};

QStringList Entries(const QWidget* holder)
{
    QStringList names;
    for (const QAction* a : holder->actions())
        names << (a->isSeparator() ? "-" : a->menu() ? ">" + a->menu()->objectName() : a->objectName());
    return names;
}

// A table makes the actions with their captions, hints and shortcuts, the menus in order with
// their separators and submenus, and the tool bar; a command runs its function; Update asks each
// condition again.
TEST_F(CommandSetTest, ATableMakesTheMenusAndToolBar)
{
    QMainWindow window;
    int opened = 0;
    bool canUndo = false;
    TCommandSet commands(window,
                         {{"acOpen", "Open", "open a file", {QKeySequence::Open}, [&] { ++opened; }, {}},
                          {"acUndo", "Undo", "undo", {QKeySequence::Undo}, [] {}, [&] { return canUndo; }},
                          {"acPage", "Page", "write a page", {}, [] {}, {}}},
                         {{"File", "&File", {"acOpen", ">Export", "-", "acUndo"}},
                          {"Export", "Export", {"acPage"}},
                          {"Edit", "&Edit", {"acUndo"}}},
                         {"acOpen", "-", "acUndo"});

    QList<QMenu*> bar;
    for (QAction* a : window.menuBar()->actions())
        bar << a->menu();
    ASSERT_EQ(bar.size(), 2); // Export is held by File, not on the bar
    EXPECT_EQ(bar[0]->objectName(), "File");
    EXPECT_EQ(bar[0]->title(), "&File");
    EXPECT_EQ(Entries(bar[0]), QStringList({"acOpen", ">Export", "-", "acUndo"}));
    EXPECT_EQ(Entries(window.findChild<QMenu*>("Export")), QStringList({"acPage"}));
    EXPECT_EQ(Entries(bar[1]), QStringList({"acUndo"}));
    EXPECT_EQ(Entries(window.findChild<QToolBar*>("toolBar")), QStringList({"acOpen", "-", "acUndo"}));

    QAction* open = commands.Action("acOpen");
    EXPECT_EQ(open->text(), "Open");
    EXPECT_EQ(open->toolTip(), "open a file");
    EXPECT_EQ(open->statusTip(), "open a file");
    EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));
    open->trigger();
    EXPECT_EQ(opened, 1);

    EXPECT_FALSE(commands.Action("acUndo")->isEnabled());
    canUndo = true;
    EXPECT_FALSE(commands.Action("acUndo")->isEnabled()); // until asked again
    commands.Update();
    EXPECT_TRUE(commands.Action("acUndo")->isEnabled());
    EXPECT_TRUE(open->isEnabled()); // no condition: always
    EXPECT_THROW(commands.Action("acNone"), std::logic_error);
}

// A layout that names a command or a submenu the table does not have is a programming error,
// found when the window is made.
TEST_F(CommandSetTest, AnUnknownEntryIsRefused)
{
    QMainWindow window;
    EXPECT_THROW(TCommandSet(window, {}, {{"File", "&File", {"acMissing"}}}, {}), std::logic_error);
    QMainWindow other;
    EXPECT_THROW(TCommandSet(other, {}, {{"File", "&File", {">Nowhere"}}}, {}), std::logic_error);
}

} // namespace
} // namespace kh

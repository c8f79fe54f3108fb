#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;

namespace kh {

// One command of the main window: the action's object name, caption, hint (tool tip and status
// text), shortcuts, what it does, and when it can be run (always when not given).
struct TCommand
{
    const char* id;
    QString caption;
    QString hint;
    QList<QKeySequence> shortcuts;
    std::function<void()> run;
    std::function<bool()> enabled;
};

// Where commands are shown: a menu of the menu bar (or a submenu of one) and its entries by
// command identifier; "-" is a separator and ">name" the submenu of that object name.
struct TMenuLayout
{
    const char* objectName;
    QString title;
    std::vector<const char*> entries;
};

// The actions of a command table, made once with their menus and tool bar; Update() asks every
// command with a condition whether it can run now.
class TCommandSet
{
public:
    // Makes an action per command (owned by `window`), the menus in order (submenus before the
    // menus that hold them are made where they are named) and the tool bar's entries.
    TCommandSet(QMainWindow& window, std::vector<TCommand> commands, const std::vector<TMenuLayout>& menus,
                const std::vector<const char*>& toolBar);
    QAction* Action(const char* id) const;
    void Update();

private:
    struct TEntry
    {
        TCommand command;
        QAction* action;
    };
    std::vector<TEntry> entries_;
};

} // namespace kh

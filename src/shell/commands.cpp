#include "shell/commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <cstring>
#include <stdexcept>

namespace kh {

TCommandSet::TCommandSet(QMainWindow& window, std::vector<TCommand> commands, const std::vector<TMenuLayout>& menus,
                         const std::vector<const char*>& toolBar)
{
    for (TCommand& c : commands) {
        auto* a = new QAction(c.caption, &window);
        a->setObjectName(c.id);
        a->setToolTip(c.hint);
        a->setStatusTip(c.hint);
        // A standard key may be one already given (Redo is Ctrl+Shift+Z here): the same key twice
        // on one action is an ambiguous shortcut that never fires.
        QList<QKeySequence> keys;
        for (const QKeySequence& k : c.shortcuts)
            if (!k.isEmpty() && !keys.contains(k))
                keys << k;
        a->setShortcuts(keys);
        QObject::connect(a, &QAction::triggered, &window, [run = c.run] { run(); });
        entries_.push_back({std::move(c), a});
    }
    // A submenu is filled from its own layout where its holder names it.
    auto layoutOf = [&](const char* name) -> const TMenuLayout& {
        for (const TMenuLayout& m : menus)
            if (std::strcmp(m.objectName, name) == 0)
                return m;
        throw std::logic_error(std::string("no menu layout ") + name);
    };
    std::function<void(QMenu*, const TMenuLayout&)> fill = [&](QMenu* menu, const TMenuLayout& layout) {
        menu->setObjectName(layout.objectName);
        for (const char* entry : layout.entries) {
            if (std::strcmp(entry, "-") == 0) {
                menu->addSeparator();
            } else if (entry[0] == '>') {
                const TMenuLayout& sub = layoutOf(entry + 1);
                fill(menu->addMenu(sub.title), sub);
            } else {
                menu->addAction(Action(entry));
            }
        }
    };
    // The menus that no other menu holds go on the menu bar, in order.
    for (const TMenuLayout& m : menus) {
        bool held = false;
        for (const TMenuLayout& other : menus)
            for (const char* entry : other.entries)
                held = held || (entry[0] == '>' && std::strcmp(entry + 1, m.objectName) == 0);
        if (!held)
            fill(window.menuBar()->addMenu(m.title), m);
    }
    QToolBar* bar = window.addToolBar(QObject::tr("Set-ups"));
    bar->setObjectName("toolBar");
    for (const char* entry : toolBar) {
        if (std::strcmp(entry, "-") == 0)
            bar->addSeparator();
        else
            bar->addAction(Action(entry));
    }
    Update();
}

QAction* TCommandSet::Action(const char* id) const
{
    for (const TEntry& e : entries_)
        if (std::strcmp(e.command.id, id) == 0)
            return e.action;
    throw std::logic_error(std::string("no command ") + id);
}

void TCommandSet::Update()
{
    for (const TEntry& e : entries_)
        if (e.command.enabled)
            e.action->setEnabled(e.command.enabled());
}

} // namespace kh

/*
 * Puts a menu into a window's menu bar and opens addresses, programs and documents through the
 * desktop. The menu must be created before items or separators are added, since those calls do
 * nothing without it.
 */
#include "ui/qt_services.h"

#include "ui/qt_text.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kh {

void TQtMenuBuilder::CreateMakerMenu(std::string_view caption, std::string_view before)
{
    menu_ = new QMenu(ToQ(caption), bar_);
    menu_->setObjectName("makerMenu");
    QAction* beforeAction = nullptr;
    // Menus are matched by object name, not by caption; with several matches the last wins, and
    // with none the new menu goes to the end.
    for (QAction* a : bar_->actions())
        if (a->menu() && a->menu()->objectName() == ToQ(before))
            beforeAction = a;
    if (beforeAction)
        bar_->insertMenu(beforeAction, menu_);
    else
        bar_->addMenu(menu_);
}

void TQtMenuBuilder::AddItem(std::string_view caption, std::function<void()> onClick)
{
    if (!menu_)
        return;
    QAction* a = menu_->addAction(ToQ(caption));
    // The action is also the context object, so the connection ends with it.
    QObject::connect(a, &QAction::triggered, a, [onClick] { onClick(); });
}

void TQtMenuBuilder::AddSeparator()
{
    if (menu_)
        menu_->addSeparator();
}

bool TQtOpener::Open(std::string_view target)
{
    const QString t = ToQ(target);
    const QUrl url(t);
    const QString scheme = url.scheme().toLower();
    // Web links are opened only as web or mail addresses.
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return QDesktopServices::openUrl(url);
    QString local = t;
    local.replace('\\', '/');
    QFileInfo info(local);
    // Tested before the document route, so an executable file is started without arguments.
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace kh

#include "common/numbers.h"
#include "common/version.h"
#include "shell/main_window.h"
#include "ui/qt_text.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kh::ToQ(kh::GetVersionString("ProductName")));
    QApplication::setOrganizationName(kh::ToQ(kh::GetVersionString("CompanyName")));
    QApplication::setApplicationVersion(kh::ToQ(kh::GetVersionString("FileVersion")));
    kh::FormatSettings::SetCurrent(kh::FormatSettings::FromSystemLocale());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    kh::TMainWindowOptions options;
    options.registerSelf = true;
    options.executablePath = kh::FromQ(QApplication::applicationFilePath());
    kh::TMainWindow window{kh::AppPaths(), nullptr, kh::SystemClock::Instance(), options};
    const bool maximized = window.PlaceFromConfig();
    if (maximized)
        window.showMaximized();
    else
        window.showNormal();
    window.repaint();
    try {
        window.RunLoadSequence();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return QApplication::exec();
}

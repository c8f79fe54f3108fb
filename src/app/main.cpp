#include "common/heap.h"
#include "common/numbers.h"
#include "common/version.h"
#include "shell/main_window.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    kh::PrepareHeapForLoading();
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
    // For timing the start: quit as soon as the loaded window has been shown.
    if (QApplication::arguments().contains("--quit-when-shown")) {
        QTimer::singleShot(0, &app, [&window] { window.close(); });
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return QApplication::exec();
}

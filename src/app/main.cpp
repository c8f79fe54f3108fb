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

    kh::TMainWindow window;
    window.show();
    return QApplication::exec();
}

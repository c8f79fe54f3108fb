#include "shell/main_window.h"

#include "common/version.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace kh {

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent), dialogs_(std::make_unique<TQtDialogs>(this))
{
    setObjectName("MainForm");
    setWindowTitle(ToQ(GetVersionString("ProductName") + " " + GetVersionString("FileVersion")));
    resize(1024, 720);

    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* exitAction = fileMenu->addAction(tr("E&xit"));
    exitAction->setObjectName("acExit");
    exitAction->setShortcut(QKeySequence::Quit);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    statusText_ = new QLabel(this);
    statusText_->setObjectName("statusText");
    statusBar()->addWidget(statusText_, 1);
    setCentralWidget(new QWidget(this));
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::ShowStatus(const QString& text)
{
    statusText_->setText(text);
    statusText_->repaint();
}

} // namespace kh

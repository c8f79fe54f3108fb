#pragma once

#include <QMainWindow>

#include <memory>

class QLabel;

namespace kh {

class Dialogs;

// The program's main window. It owns the program-wide objects for the whole run.
class TMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainWindow(QWidget* parent = nullptr);
    ~TMainWindow() override;

    Dialogs& GetDialogs() { return *dialogs_; }
    // Shows a text in the status bar at once, even while the window is busy loading.
    void ShowStatus(const QString& text);

private:
    std::unique_ptr<Dialogs> dialogs_;
    QLabel* statusText_ = nullptr;
};

} // namespace kh

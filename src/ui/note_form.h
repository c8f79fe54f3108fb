#pragma once

#include "common/clock.h"

#include <QPoint>
#include <QWidget>

class QTextBrowser;
class QTimer;

namespace kh {

// The pop-up note: a borderless, light yellow, half-transparent window with a few lines next to
// the mouse that closes itself 5 seconds after the mouse last moved over it, or on a click.
class TNoteForm final : public QWidget
{
    Q_OBJECT

public:
    explicit TNoteForm(const Clock& clock = SystemClock::Instance(), QWidget* parent = nullptr);
    // Shows the text with the window's left edge 30 pixels left of the point and its top 15 below.
    void ShowNote(const QPoint& at, const QString& text);
    QString Text() const;
    // The close timer's tick (once a second).
    void CheckClose();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent*) override { close(); }

private:
    const Clock& clock_;
    QTextBrowser* text_;
    QTimer* timer_;
    TDateTime lastActivity_ = 0;
};

} // namespace kh

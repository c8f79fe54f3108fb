#pragma once

#include <QSize>
#include <QTabWidget>

namespace kh {

// A tab widget that lays itself out again only when the size its tab bar or its pages ask for
// has changed. QTabWidget repaints itself and every page whenever its tab bar merely asks for a
// new layout, which a caption that changes every second (the simulated time) does each second.
class TSteadyTabWidget : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;

    // Changes a tab's caption without the full layout and repaint QTabWidget::setTabText does.
    void SetCaption(int index, const QString& caption);

protected:
    bool event(QEvent* e) override;

private:
    QSize barHint_;
    QSize pagesHint_;
    QSize pagesMinimum_;
};

} // namespace kh

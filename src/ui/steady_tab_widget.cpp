#include "ui/steady_tab_widget.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>

namespace kh {

void TSteadyTabWidget::SetCaption(int index, const QString& caption)
{
    tabBar()->setTabText(index, caption);
}

bool TSteadyTabWidget::event(QEvent* e)
{
    if (e->type() == QEvent::LayoutRequest) {
        const auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
        const QSize bar = tabBar()->sizeHint();
        const QSize hint = pages ? pages->sizeHint() : QSize();
        const QSize minimum = pages ? pages->minimumSizeHint() : QSize();
        if (bar.isValid() && bar == barHint_ && hint == pagesHint_ && minimum == pagesMinimum_)
            return true; // the tab bar has already laid out and repainted its own tabs
        barHint_ = bar;
        pagesHint_ = hint;
        pagesMinimum_ = minimum;
    }
    return QTabWidget::event(e);
}

} // namespace kh

// The main window's panes: the pilot list, the shipyard over its pages, the browsers. Fitted to
// the window until the player moves a splitter, then kept as the player left them.

#include "shell/main_window.h"

#include "session/session.h"

#include <QListWidget>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <charconv>

namespace kh {

namespace {

// Tabs with a third of the usual room beside their names.
class TCompactTabStyle final : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 5 : value;
    }
};

class TShipyardScroll final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize minimumSizeHint() const override
    {
        return {std::min(ShipyardWidthNeeded(*this), 480), QScrollArea::minimumSizeHint().height()};
    }
};

// "120,860,300" as sizes; none when a part is not a positive number.
QList<int> ReadSizes(const std::string& text, qsizetype count)
{
    QList<int> sizes;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        int v = 0;
        auto [next, ec] = std::from_chars(at, end, v);
        if (ec != std::errc() || v < 0)
            return {};
        sizes.push_back(v);
        at = next;
        if (at < end && *at++ != ',')
            return {};
    }
    return sizes.size() == count ? sizes : QList<int>{};
}

std::string WriteSizes(const QList<int>& sizes)
{
    std::string text;
    for (int v : sizes)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

} // namespace

QScrollArea* NewShipyardScroll(QWidget* parent)
{
    return new TShipyardScroll(parent);
}

int ShipyardWidthNeeded(const QScrollArea& scroll)
{
    const int page = scroll.widget() ? scroll.widget()->minimumSizeHint().width() : 0;
    return page + scroll.verticalScrollBar()->sizeHint().width() + 2 * scroll.frameWidth();
}

void UseCompactTabs(QTabBar& bar)
{
    auto* style = new TCompactTabStyle;
    style->setParent(&bar);
    bar.setStyle(style);
    // In a column too narrow for them all, the captions shorten ("Impl\u2026") rather than some
    // tabs going out of view behind scroll buttons; each tab's tip names it whole.
    bar.setElideMode(Qt::ElideRight);
    bar.setUsesScrollButtons(false);
    for (int i = 0; i < bar.count(); ++i)
        if (bar.tabToolTip(i).isEmpty())
            bar.setTabToolTip(i, bar.tabText(i));
}

void TMainWindow::ArrangePanes()
{
    if (!columns_ || !rows_)
        return;
    // Across: the pilot list as wide as its longest caption (within reason), the shipyard as wide
    // as it must be, the browsers what is left (a little more than they need at most), and any
    // width beyond that to the shipyard.
    const int across = columns_->width() - 2 * columns_->handleWidth();
    const int names = charList_->sizeHintForColumn(0) + 2 * charList_->frameWidth() +
                      charList_->verticalScrollBar()->sizeHint().width();
    int pilots = std::clamp(names, charList_->minimumWidth(), 160);
    const auto* scroll = qobject_cast<const QScrollArea*>(rows_->widget(0));
    const int shipyard = scroll ? ShipyardWidthNeeded(*scroll) : columns_->widget(1)->minimumSizeHint().width();
    // The browsers' tabs stay in view however narrow their column, their captions shortening; the
    // pilots' names give way only to keep each caption's first letters.
    const int tabsLeast = tabs_->tabBar()->minimumSizeHint().width() + 4;
    if (across - pilots - shipyard < tabsLeast)
        pilots = std::max(charList_->minimumWidth(), across - shipyard - tabsLeast);
    const int browsers = std::clamp(across - pilots - shipyard, tabs_->minimumWidth(), 440);
    columns_->setSizes({pilots, std::max(shipyard, across - pilots - browsers), browsers});
    ArrangeRows();
}

void TMainWindow::ArrangeRows()
{
    // Down: the shipyard as tall as it needs, its pages the rest (down to their tabs).
    const int down = rows_->height() - rows_->handleWidth();
    const int pagesLeast = pages_->minimumHeight();
    const auto* scroll = qobject_cast<const QScrollArea*>(rows_->widget(0));
    const int wanted = scroll && scroll->widget() ? scroll->widget()->sizeHint().height() + 2 * scroll->frameWidth()
                                                  : rows_->widget(0)->sizeHint().height();
    const int top = std::clamp(wanted, 0, std::max(0, down - pagesLeast));
    rows_->setSizes({top, down - top});
}

void TMainWindow::RestorePanes()
{
    const QList<int> across = ReadSizes(Config().columns, 3);
    const QList<int> down = ReadSizes(Config().rows, 2);
    if (across.isEmpty() || down.isEmpty())
        return;
    columns_->setSizes(across);
    rows_->setSizes(down);
    panesByPlayer_ = true;
}

void TMainWindow::KeepPanes()
{
    // Only what the player arranged is kept: a window fitted by the program fits itself again.
    if (!panesByPlayer_)
        return;
    Config().columns = WriteSizes(columns_->sizes());
    Config().rows = WriteSizes(rows_->sizes());
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* e)
{
    // (The list's viewport is remembered, not asked for: the list may be going when its events come.)
    if (watched == charListViewport_ && CharacterListDrop(e))
        return true;
    // The fitting view asks for more room or less (a line of problems, a longer number, another
    // ship): the panes follow while the program arranges them.
    if (e->type() == QEvent::LayoutRequest && !panesByPlayer_ && rows_ &&
        watched == static_cast<const QScrollArea*>(rows_->widget(0))->widget())
        ArrangePanes();
    return QMainWindow::eventFilter(watched, e);
}

void TMainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (!panesByPlayer_)
        ArrangePanes();
}

} // namespace kh

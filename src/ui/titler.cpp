#include "ui/titler.h"

#include <QPainter>
#include <QTimer>

namespace kh {

TTitler::TTitler(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setObjectName("titler");
    resize(50, 50);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, [this] { Scroll(); });
    timer_->start();
}

void TTitler::SetTitles(const QStringList& titles)
{
    titles_ = titles;
    update();
}

int TTitler::Interval() const
{
    return timer_->interval();
}

void TTitler::SetInterval(int ms)
{
    timer_->setInterval(ms);
}

void TTitler::SetStep(int pixels)
{
    if (pixels > 0)
        step_ = pixels;
}

void TTitler::SetColours(const QColor& background, const QColor& text)
{
    background_ = background;
    text_ = text;
    update();
}

void TTitler::Scroll()
{
    offset_ += step_;
    // Once the whole block has passed the top it starts again from below.
    const int lineHeight = fontMetrics().boundingRect("0").height();
    if (lineHeight * titles_.size() + height() < offset_)
        offset_ = 0;
    update();
}

void TTitler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    p.setPen(text_);
    const QRect block(2, height() - offset_, width() - 5, std::max(0, offset_) + fontMetrics().height() * 2);
    p.drawText(QRect(block.left(), block.top(), block.width(), rect().bottom() - 1 - block.top()),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextExpandTabs, titles_.join('\n'));
}

} // namespace kh

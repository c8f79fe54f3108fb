#include "ui/note_form.h"

#include "common/datetime.h"

#include <QEvent>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace kh {

namespace {

constexpr int kWidth = 257;
constexpr int kHeight = 103;
constexpr double kOpacity = 215.0 / 255.0;
constexpr double kIdleSeconds = 5.0;

} // namespace

TNoteForm::TNoteForm(const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), clock_(clock), text_(new QTextBrowser(this)),
      timer_(new QTimer(this))
{
    setObjectName("postItForm");
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xff, 0xff, 0xc8));
    palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xc8));
    palette.setColor(QPalette::Text, QColor(0x20, 0x20, 0x20));
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    text_->setObjectName("noteText");
    text_->setFrameShape(QFrame::NoFrame);
    text_->setPalette(palette);
    text_->setOpenLinks(false);
    layout->addWidget(text_);
    setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(text_), text_->viewport()}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { CheckClose(); });
}

void TNoteForm::ShowNote(const QPoint& at, const QString& text)
{
    move(at.x() - 30, at.y() + 15);
    text_->setPlainText(text);
    lastActivity_ = clock_.Now();
    setWindowOpacity(kOpacity);
    show();
    timer_->start();
}

QString TNoteForm::Text() const
{
    return text_->toPlainText();
}

void TNoteForm::CheckClose()
{
    if (isVisible() && (clock_.Now() - lastActivity_) * kSecondsPerDay > kIdleSeconds) {
        timer_->stop();
        close();
    }
}

bool TNoteForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove)
        lastActivity_ = clock_.Now();
    else if (e->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace kh

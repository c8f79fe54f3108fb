#include "ui/notice_bar.h"

#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace kh {

namespace {

// The most lines the bar shows; older ones give way to newer.
constexpr int kMostLines = 6;

} // namespace

TNoticeBar::TNoticeBar(QWidget* parent) : QFrame(parent)
{
    setObjectName("noticeBar");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xfc, 0xf3, 0xcf));
    p.setColor(QPalette::WindowText, QColor(0x3a, 0x30, 0x10));
    setPalette(p);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setObjectName("noticeText");
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text_, 1);
    dismiss_ = new QToolButton(this);
    dismiss_->setObjectName("noticeDismiss");
    dismiss_->setText("Dismiss");
    dismiss_->setToolTip("hide these notices");
    dismiss_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(dismiss_, 0, Qt::AlignTop);
    connect(dismiss_, &QToolButton::clicked, this, [this] { Dismiss(); });
    hide();
}

void TNoticeBar::Add(std::string_view text, TMessageKind kind)
{
    const QString prefix = kind == TMessageKind::Warning ? "Warning: " : kind == TMessageKind::Error ? "Error: " : "";
    // A message of several lines keeps them together, one under the other.
    lines_ << prefix + ToQ(text).trimmed();
    while (lines_.size() > kMostLines)
        lines_.removeFirst();
    text_->setText(lines_.join('\n'));
    show();
}

void TNoticeBar::Dismiss()
{
    lines_.clear();
    text_->clear();
    hide();
}

} // namespace kh

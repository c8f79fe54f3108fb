#pragma once

#include "common/messages.h"

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

namespace kh {

// A bar over the window's content for notices and warnings: it lists them as they come (the
// newest last), does not take the focus or block, and goes away when dismissed; the next notice
// brings it back.
class TNoticeBar final : public QFrame
{
    Q_OBJECT

public:
    explicit TNoticeBar(QWidget* parent = nullptr);
    void Add(std::string_view text, TMessageKind kind);
    // What the bar lists, each line as shown.
    const QStringList& Lines() const { return lines_; }
    QToolButton* DismissButton() const { return dismiss_; }
    void Dismiss();

private:
    QStringList lines_;
    QLabel* text_ = nullptr;
    QToolButton* dismiss_ = nullptr;
};

} // namespace kh

#pragma once

#include <QStringList>
#include <QWidget>

class QTimer;

namespace kh {

// A panel whose lines scroll upwards without end: every interval the block moves up by the step
// and, once it has left the top, enters again from the bottom.
class TTitler final : public QWidget
{
    Q_OBJECT

public:
    explicit TTitler(QWidget* parent = nullptr);

    QStringList Titles() const { return titles_; }
    void SetTitles(const QStringList& titles);
    int Interval() const;
    void SetInterval(int ms);
    int Step() const { return step_; }
    // Steps of 0 or less are ignored.
    void SetStep(int pixels);
    int Offset() const { return offset_; }
    // One scroll step (the timer's tick).
    void Scroll();
    void SetColours(const QColor& background, const QColor& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QStringList titles_;
    QTimer* timer_;
    int step_ = 1;
    int offset_ = 0;
    QColor background_ = Qt::black;
    QColor text_ = QColor(0, 255, 0); // lime
};

} // namespace kh

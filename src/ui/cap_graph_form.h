#pragma once

#include "rules/fitted_ship.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <utility>
#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace kh {

class Dialogs;

// The points of a curve as the chart draws them. The capacitor curve has a point every 100 ms on
// an axis of whole seconds, so runs of points share an x; each run is drawn as the same upright
// stroke from where it starts, through its lowest and highest points, to where it ends. A long
// recharge curve thus hands the chart a few thousand points instead of tens of thousands.
QList<QPointF> DrawnPoints(const std::vector<std::pair<double, double>>& data);

// The capacitor recharge graph: the level curve, the recharge rate and the current drain of a
// ship, with the ship's name in the title. It stays on top; a right click saves it as a picture.
class TCapGraphForm final : public QWidget
{
    Q_OBJECT

public:
    explicit TCapGraphForm(Dialogs& dialogs, QWidget* parent = nullptr);
    void Plot(const TFittedShip& ship, double drain);

    QLineSeries* Level() const { return level_; }
    QLineSeries* Rate() const { return rate_; }
    QLineSeries* Drain() const { return drain_; }
    QWidget* DrainLegend() const { return drainLegend_; }
    QValueAxis* LeftAxis() const { return left_; }
    QValueAxis* RightAxis() const { return right_; }
    QValueAxis* BottomAxis() const { return bottom_; }
    QString Title() const;
    // Writes the graph as a PNG picture; false with "file: why" when it cannot.
    bool SaveAs(const std::string& file, std::string* error = nullptr);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    Dialogs& dialogs_;
    QChart* chart_;
    QChartView* view_;
    QLineSeries* level_;
    QLineSeries* rate_;
    QLineSeries* drain_;
    QWidget* drainLegend_ = nullptr;
    QValueAxis* left_;
    QValueAxis* right_;
    QValueAxis* bottom_;
};

} // namespace kh

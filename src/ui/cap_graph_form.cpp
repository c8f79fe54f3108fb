#include "ui/cap_graph_form.h"

#include "rules/cap_analysis.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

namespace kh {

namespace {

const QColor kLevelColour(0x3a, 0x7b, 0xd5);
const QColor kRateColour(0x2e, 0xa0, 0x43);
const QColor kDrainColour(0xd9, 0x3f, 0x3f);

// One line of the legend panel: a short coloured line and its caption.
QWidget* LegendLine(const QColor& colour, const char* caption, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    QPixmap sample(24, 4);
    sample.fill(colour);
    auto* mark = new QLabel(line);
    mark->setTextFormat(Qt::PlainText);
    mark->setPixmap(sample);
    layout->addWidget(mark);
    layout->addWidget(new QLabel(caption, line));
    layout->addStretch(1);
    return line;
}

} // namespace

TCapGraphForm::TCapGraphForm(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), dialogs_(dialogs), chart_(new QChart),
      view_(new QChartView(chart_, this)), level_(new QLineSeries), rate_(new QLineSeries), drain_(new QLineSeries),
      left_(new QValueAxis), right_(new QValueAxis), bottom_(new QValueAxis)
{
    setObjectName("CapGraphForm");
    setWindowTitle("Capacitor recharge graph");
    resize(620, 420);
    chart_->legend()->hide();
    left_->setTitleText("capacitor level");
    right_->setTitleText("recharge rate: units / sec");
    bottom_->setTitleText("time (sec)");
    left_->setLabelsColor(kLevelColour);
    right_->setLabelsColor(kRateColour);
    chart_->addAxis(left_, Qt::AlignLeft);
    chart_->addAxis(right_, Qt::AlignRight);
    chart_->addAxis(bottom_, Qt::AlignBottom);
    const std::pair<QLineSeries*, QColor> series[] = {
        {level_, kLevelColour}, {rate_, kRateColour}, {drain_, kDrainColour}};
    for (const auto& [s, colour] : series) {
        chart_->addSeries(s);
        s->setPen(QPen(colour, 2));
        s->attachAxis(bottom_);
        s->attachAxis(s == level_ ? left_ : right_);
    }
    view_->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    auto* legend = new QWidget(this);
    legend->setObjectName("legendPanel");
    auto* legendLayout = new QVBoxLayout(legend);
    legendLayout->setContentsMargins(8, 0, 8, 4);
    legendLayout->addWidget(LegendLine(kLevelColour, "Capacitor Level", legend));
    legendLayout->addWidget(LegendLine(kRateColour, "Recharge Rate", legend));
    drainLegend_ = LegendLine(kDrainColour, "Current Capacitor Drainrate", legend);
    legendLayout->addWidget(drainLegend_);
    layout->addWidget(legend);
    setToolTip("right-click to save the graph as a picture");
}

QList<QPointF> DrawnPoints(const std::vector<std::pair<double, double>>& data)
{
    QList<QPointF> out;
    auto add = [&out](double x, double y) {
        if (out.isEmpty() || out.back() != QPointF(x, y))
            out.push_back(QPointF(x, y));
    };
    for (size_t i = 0; i < data.size();) {
        const double x = data[i].first;
        size_t end = i;
        double low = data[i].second;
        double high = low;
        for (; end < data.size() && data[end].first == x; ++end) {
            low = std::min(low, data[end].second);
            high = std::max(high, data[end].second);
        }
        // Points that share an x draw one upright stroke: where it starts, its two ends, where it leaves.
        add(x, data[i].second);
        if (data[i].second <= data[end - 1].second) {
            add(x, low);
            add(x, high);
        } else {
            add(x, high);
            add(x, low);
        }
        add(x, data[end - 1].second);
        i = end;
    }
    return out;
}

void TCapGraphForm::Plot(const TFittedShip& ship, double drain)
{
    const TCapPlot p = PlotCapacitor(ship, drain);
    // The chart lays out all of a series' points again whenever it is handed new points and
    // whenever one of its axes changes range, so a series is handed over only when it changed
    // (while a simulation runs, only the drain does), and one that changes is emptied while the
    // axes move.
    QLineSeries* series[] = {level_, rate_, drain_};
    const QList<QPointF> now[] = {DrawnPoints(p.a), DrawnPoints(p.b), DrawnPoints(p.c)};
    bool changed[3];
    for (int i = 0; i < 3; ++i)
        changed[i] = series[i]->points() != now[i];
    const std::pair<QValueAxis*, std::pair<double, double>> ranges[] = {
        {left_, {0, std::max(p.leftMax, 1.0)}},
        {right_, {p.rightMin, std::max(p.rightMax, 1.0)}},
        {bottom_, {0, std::max(p.bottomMax, 1.0)}}};
    bool moving = false;
    for (const auto& [axis, range] : ranges)
        moving = moving || axis->min() != range.first || axis->max() != range.second;
    if (moving)
        for (int i = 0; i < 3; ++i)
            if (changed[i])
                series[i]->clear();
    for (const auto& [axis, range] : ranges)
        if (axis->min() != range.first || axis->max() != range.second)
            axis->setRange(range.first, range.second);
    for (int i = 0; i < 3; ++i)
        if (changed[i])
            series[i]->replace(now[i]);
    chart_->setTitle(ToQ(p.title));
    // The legend names only the lines drawn: no drain, no drain line.
    drainLegend_->setVisible(drain > 0 && !now[2].isEmpty());
}

QString TCapGraphForm::Title() const
{
    return chart_->title();
}

bool TCapGraphForm::SaveAs(const std::string& file, std::string* error)
{
    return WritePicture(view_->grab(), "PNG", file, error);
}

void TCapGraphForm::closeEvent(QCloseEvent* e)
{
    e->accept();
    Q_EMIT closed();
}

void TCapGraphForm::contextMenuEvent(QContextMenuEvent*)
{
    const std::string file = dialogs_.SaveFileName("Save capacitor graph", "", "PNG pictures (*.png)");
    std::string why;
    if (!file.empty() && !SaveAs(file, &why))
        dialogs_.ShowMessage(why);
}

} // namespace kh

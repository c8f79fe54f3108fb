/*
 * Draws the applied damage of the checked fits against the checked targets, over distance or
 * target speed. The controls and most changes lead to Replot, which settles a curve for each
 * checked entry, forms a sweep from the controls, lets DamageGraph compute the lines and builds
 * the chart's series anew. The result stays in graph_, which the hover text and the CSV export
 * read, so they match what was last drawn. The first entry follows the live fit, while the others
 * keep the result they were added with. Recalculations that arrive while the window is hidden just
 * mark it stale, and showEvent then draws it.
 */
#include "ui/damage_graph_form.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "common/text.h"
#include "fit/fit.h"
#include "ui/dialogs.h"
#include "ui/fit_bridge.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"
#include "ui/target_dialog.h"
#include "ui/target_list.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>

namespace kh {

namespace {

// Points a curve is drawn with: smooth at any reach, and a sweep of a few microseconds.
constexpr int kCurveSteps = 200;

// The colours of the lines: distinct on white and for the common kinds of colour blindness as far
// as a dozen allow.
const QColor kPalette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                           QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                           QColor(0x17, 0xbe, 0xcf)};
constexpr size_t kPaletteSize = std::size(kPalette);

// Used when a single curve is drawn; with several, Replot colours by pair. Drones and ungrouped
// weapons share the green and are told apart by the dashed pen Replot gives the latter. Kinds not
// listed, such as the total, are black.
QColor KindColour(TGraphLine::TKind kind)
{
    switch (kind) {
    case TGraphLine::TKind::Turret:
        return kPalette[1];
    case TGraphLine::TKind::Missile:
        return kPalette[0];
    case TGraphLine::TKind::Other:
        return kPalette[4];
    case TGraphLine::TKind::Drone:
    case TGraphLine::TKind::Ungrouped:
        return kPalette[2];
    default:
        return Qt::black;
    }
}

// The end of an axis rounded up to 1, 2, 2.5 or 5 times a power of ten, and a tick step giving
// four to ten ticks.
std::pair<double, double> RoundAxis(double to)
{
    // The largest power of ten not above `to`; the lower bound keeps the logarithm away from zero
    // and negative values.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(to, 1e-9))));
    double end = 10 * power;
    // For 37.5 the power is 10 and the ends tried are 10, 20, 25 and 50, so the axis ends at 50.
    // The tiny allowance keeps a 20 that came out a hair too large from jumping to 25.
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (to <= f * power * (1 + 1e-9)) {
            end = f * power;
            break;
        }
    double step = power;
    // Takes the smallest step that makes at most ten intervals: for an end of 50, steps of 1, 2
    // and 2.5 give 50, 25 and 20 intervals, and 5 gives ten.
    for (double f : {0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 2.5, 5.0})
        if (end / (f * power) <= 10) {
            step = f * power;
            break;
        }
    return {end, step};
}

// The values are the row numbers of the charges box, which BestRange compares with its current
// index, so their order must match the items MakeControls adds.
enum TChargeChoice
{
    kAsFitted,
    kBestAll,
    kBestTechOneAndFaction,
    kBestTechOne
};

} // namespace

TDamageChartView::TDamageChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the values would not
    // follow the mouse.
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
}

void TDamageChartView::mouseMoveEvent(QMouseEvent* e)
{
    QChartView::mouseMoveEvent(e);
    const QPointF at = chart()->mapToValue(e->position());
    // Over the title, legend or axis labels there is no point of the graph to read, so the tip is
    // hidden there.
    if (!valuesAt || !chart()->plotArea().contains(e->position())) {
        QToolTip::hideText();
        return;
    }
    // ValuesAt gives an empty text when there is nothing to tell, and Qt hides the tip when shown
    // an empty one.
    QToolTip::showText(e->globalPosition().toPoint(), valuesAt(at.x()), this);
}

TDamageGraphForm::TDamageGraphForm(TFit& fit, TFitBridge& bridge, TTargetList& targets, Dialogs& dialogs,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window), fit_(fit), targets_(targets), dialogs_(dialogs), chart_(new QChart),
      view_(new TDamageChartView(chart_, this)), bottom_(new QValueAxis), left_(new QValueAxis)
{
    setObjectName("DamageGraphForm");
    setWindowTitle("Damage graphs");
    resize(1000, 600);
    // A default that can be replaced from outside, so targets can be edited without opening the
    // dialog.
    editTarget = [this](const TTargetProfile& start, const QString& title) {
        return TTargetDialog::Ask(start, title, this);
    };
    chart_->addAxis(bottom_, Qt::AlignBottom);
    chart_->addAxis(left_, Qt::AlignLeft);
    left_->setTitleText("applied DPS");
    left_->setLabelFormat("%.0f");
    bottom_->setLabelFormat("%.0f");
    // At the right, where the charges' long names have room.
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    view_->setObjectName("damageChart");
    view_->valuesAt = [this](double x) { return ValuesAt(x); };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(MakeControls());
    layout->addWidget(view_, 1);
    // The live entry has to come first, as the "Remove" button spares just row 0. Its result is
    // null until Settle fetches the fit's current one.
    entries_.push_back({fit_.ShownName(), nullptr, std::nullopt, TChargeRange::All, false, true});
    FillFits();
    FillTargets();
    // A hidden window skips the sweep on each recalculation and notes that it is out of date.
    auto refresh = [this] {
        if (isVisible())
            Replot();
        else
            stale_ = true;
    };
    connect(&bridge, &TFitBridge::recalculated, this, refresh);
    connect(&bridge, &TFitBridge::nameChanged, this, [this, refresh] {
        // Puts the new name into the list even while the window is hidden; the curve takes it over
        // in Settle at the next Replot.
        FillFits();
        refresh();
    });
    connect(&targets_, &TTargetList::changed, this, [this] {
        FillTargets();
        Replot();
    });
}

TDamageGraphForm::~TDamageGraphForm() = default;

void TDamageGraphForm::KeepCopy()
{
    if (!fit_.ActiveShip())
        return;
    // Named apart from the others kept of the fit.
    std::string name = fit_.ShownName() + " (kept)";
    // Tests the name, then tries the next number until one is free: "A (kept)", "A (kept 2)", "A
    // (kept 3)".
    for (int n = 2; std::any_of(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.name == name; }); ++n)
        name = fit_.ShownName() + " (kept " + std::to_string(n) + ")";
    // Holds on to the result of this moment. As the entry is not live, Settle leaves its name and
    // result alone, so it can be compared with the fit as that changes.
    entries_.push_back({name, fit_.SharedResult(), std::nullopt, TChargeRange::All, false, false});
    FillFits();
    Replot();
}

bool TDamageGraphForm::AddSetup(const std::string& file)
{
    std::string name, why;
    // Without a loadSetup function the result is null and handled like a file that could not be
    // loaded; the message below then names the file, as `why` is empty.
    std::shared_ptr<const TFitResult> result = loadSetup ? loadSetup(file, name, &why) : nullptr;
    if (!result) {
        dialogs_.ShowMessage(why.empty() ? file + ": no set-up to draw" : why);
        return false;
    }
    entries_.push_back({name, std::move(result), std::nullopt, TChargeRange::All, false, false});
    FillFits();
    Replot();
    return true;
}

// The range of charges to choose the best from, or none for the charges as fitted. Over speed it
// is none whatever the box shows, so the box can keep its choice while disabled.
std::optional<TChargeRange> TDamageGraphForm::BestRange() const
{
    if (axis_->currentIndex() == 1)
        return std::nullopt;
    switch (charges_->currentIndex()) {
    case kBestAll:
        return TChargeRange::All;
    case kBestTechOneAndFaction:
        return TChargeRange::TechOneAndFaction;
    case kBestTechOne:
        return TChargeRange::TechOne;
    default:
        return std::nullopt;
    }
}

double TDamageGraphForm::AxisScale() const
{
    return axis_->currentIndex() == 1 ? 1 : 1000;
}

// Brings an entry's curve up to date, computing it anew only when something it depends on has
// changed, since Replot comes here for each checked entry at each turn of a control.
void TDamageGraphForm::Settle(TEntry& e)
{
    if (e.live) {
        e.name = fit_.ShownName();
        e.result = fit_.ActiveShip() ? fit_.SharedResult() : nullptr;
    }
    const std::optional<TChargeRange> best = BestRange();
    const TChargeRange range = best.value_or(TChargeRange::All);
    // A curve made with weapon groups also serves when the charges are as fitted, so going from
    // "Best Tech I" to "As fitted" and back keeps it. Going from "Best Tech I" to "Best of every
    // charge" changes the range and rebuilds it.
    if (e.curve && e.curve->result == e.result && e.curve->name == e.name &&
        (!best || (e.withGroups && e.range == range)))
        return;
    e.curve = CurveFitOf(e.result, e.name, range, best.has_value());
    e.range = range;
    e.withGroups = best.has_value();
}

// Draws everything again from the entries, the checks and the controls. It keeps pointers into
// entries_, targets_ and graph_ while it runs, so none of them may change before it returns.
void TDamageGraphForm::Replot()
{
    stale_ = false;
    std::vector<const TCurveFit*> fits;
    for (size_t i = 0; i < entries_.size(); ++i) {
        // An entry that has no row in the list yet is passed over, as there is no check mark to
        // read.
        if (static_cast<int>(i) >= fitList_->count() ||
            fitList_->item(static_cast<int>(i))->checkState() != Qt::Checked)
            continue;
        Settle(entries_[i]);
        if (entries_[i].curve)
            fits.push_back(&*entries_[i].curve);
    }
    std::vector<const TTargetProfile*> targets;
    for (const std::string& n : checkedTargets_)
        if (const int at = targets_.Find(n); at >= 0)
            targets.push_back(&targets_.All()[static_cast<size_t>(at)]);
    const bool overSpeed = axis_->currentIndex() == 1;
    const double scale = AxisScale();
    TSweep sweep;
    sweep.overSpeed = overSpeed;
    sweep.distance = distance_->value() * 1000;
    sweep.angleDeg = angle_->value();
    sweep.ownEwar = ownEwar_->isChecked();
    // The sweep is in metres or m/s. "auto" is 0 and leads to the loop below, which takes the
    // longest default among the fits drawn.
    sweep.to = upTo_->value() * scale;
    if (sweep.to <= 0)
        for (const TCurveFit* f : fits)
            sweep.to = std::max(sweep.to, DefaultSweep(f->dealers, overSpeed).to);
    // Leaves an axis to draw even with no fits, and lifts a short one: 50 m/s becomes 100 m/s.
    sweep.to = std::max(sweep.to, overSpeed ? 100.0 : 1000.0);
    // The axis ends at a round number, its ticks at round steps.
    const auto [end, tickStep] = RoundAxis(sweep.to / scale);
    // The sweep is stretched to the rounded end so that the curves fill the axis: 37,500 m gives
    // an end of 50, a sweep to 50,000 m and steps of 250 m.
    sweep.to = end * scale;
    sweep.step = sweep.to / kCurveSteps;
    graph_ = DamageGraph(fits, targets, sweep, BestRange().has_value(), scale);

    // Removes and deletes the old series, which the chart owns; the legend markers go with them.
    chart_->removeAllSeries();
    std::map<std::string, QColor> chargeColours;
    double top = 0;
    // With the best charges the total goes under the runs of colour (where one group is all the
    // damage, they are the total).
    std::vector<const TGraphLine*> order;
    for (const TGraphLine& line : graph_.lines)
        order.push_back(&line);
    if (graph_.bestCharges)
        std::stable_partition(order.begin(), order.end(),
                              [](const TGraphLine* l) { return l->kind == TGraphLine::TKind::Total; });
    for (const TGraphLine* drawn : order) {
        const TGraphLine& line = *drawn;
        auto* series = new QLineSeries;
        series->setName(ToQ(line.name));
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(line.points.size()));
        for (const auto& [x, y] : line.points) {
            points.append({x, y});
            top = std::max(top, y);
        }
        series->replace(points);
        // With several curves a line's colour tells which pair it belongs to, with one curve it
        // tells the kind of weapon. The palette has ten colours, so pair 10 looks like pair 0.
        QColor colour =
            graph_.curves.size() > 1 ? kPalette[static_cast<size_t>(line.pair) % kPaletteSize] : KindColour(line.kind);
        if (line.kind == TGraphLine::TKind::Charge) {
            // Keyed by the charge's name, so a charge has the same colour in whichever line it
            // turns up.
            const auto [it, fresh] = chargeColours.emplace(line.charge, QColor());
            // The palette without the drones' green and the grey of no charge.
            static const size_t kChargeColours[] = {0, 1, 3, 4, 5, 6, 8, 9};
            // emplace has already added the entry, hence the size less one: the first charge takes
            // palette colour 0, the third colour 3, and the ninth starts again at 0. The light
            // grey entry uses up a turn as well.
            if (fresh)
                it->second = line.charge == kNoChargeLands
                                 ? QColor(Qt::lightGray)
                                 : kPalette[kChargeColours[(chargeColours.size() - 1) % std::size(kChargeColours)]];
            colour = it->second;
        }
        QPen pen(colour);
        pen.setWidthF(line.kind == TGraphLine::TKind::Charge ? 3 : line.kind == TGraphLine::TKind::Total ? 2 : 1.5);
        if (line.kind == TGraphLine::TKind::Ungrouped)
            pen.setStyle(Qt::DashLine);
        series->setPen(pen);
        chart_->addSeries(series);
        series->attachAxis(bottom_);
        series->attachAxis(left_);
        // Lines that share a name get one legend entry. The markers exist only once the series is
        // in the chart, so this has to follow addSeries.
        if (!line.firstOfItsName)
            for (QLegendMarker* marker : chart_->legend()->markers(series))
                marker->setVisible(false);
    }
    bottom_->setRange(0, end);
    // Ten intervals need eleven ticks. The quotient is rounded because a step such as 0.1 is not
    // exact and could leave it just under the whole number.
    bottom_->setTickCount(static_cast<int>(std::lround(end / tickStep)) + 1);
    bottom_->setLabelFormat(tickStep < 1 ? "%.1f" : "%.0f");
    // Leaves 8 percent above the highest point, and gives an axis to 10 when nothing does damage.
    // applyNiceNumbers then adjusts this range, so it must come second.
    left_->setRange(0, top > 0 ? top * 1.08 : 10);
    left_->applyNiceNumbers();
    bottom_->setTitleText(overSpeed ? "target speed (m/s)" : "distance (km), surface to surface");
    QString title = overSpeed ? QString("Applied damage over the target's speed at %1 km")
                                    .arg(ToQ(FormatFloat("0.#", distance_->value())))
                              : QString("Applied damage over distance");
    if (targets.size() == 1)
        title += " \u2014 " + ToQ(targets.front()->name);
    // A hint replaces the title when there is nothing to draw. A missing fit is told first, since
    // checking a target would not help then.
    if (fits.empty())
        title = fit_.ActiveShip() ? "Applied damage is computed by the game's rules" : "No fit to draw";
    else if (targets.empty())
        title = "Check a target to draw";
    chart_->setTitle(title);
}

QString TDamageGraphForm::ValuesAt(double axisValue) const
{
    const std::vector<std::string> lines = GraphValuesAt(graph_, axisValue, AxisScale());
    if (lines.empty())
        return {};
    const double scale = AxisScale();
    double at = axisValue;
    // The heading names the sampled point nearest the mouse and not the mouse's own place: with
    // points 250 m apart, 12.4 km reads as 12.5 km. The first curve stands for all, as they come
    // from the same sweep.
    if (!graph_.curves.empty() && !graph_.curves.front().points.empty()) {
        const auto& points = graph_.curves.front().points;
        at = std::min_element(points.begin(), points.end(),
                              [&](const auto& a, const auto& b) {
                                  return std::abs(a.at / scale - axisValue) < std::abs(b.at / scale - axisValue);
                              })
                 ->at /
             scale;
    }
    QStringList text{graph_.overSpeed ? QString("at %1 m/s").arg(ToQ(FormatFloat("0", at)))
                                      : QString("at %1 km").arg(ToQ(FormatFloat("0.0", at)))};
    for (const std::string& l : lines)
        text << ToQ(l);
    return text.join("\n");
}

bool TDamageGraphForm::SavePicture(const std::string& file, std::string* why)
{
    // Grabs the chart view, so the legend inside the chart is in the picture and the controls
    // panel is not.
    return WritePicture(view_->grab(), "PNG", file, why);
}

bool TDamageGraphForm::SaveCsv(const std::string& file, std::string* why)
{
    // Writes the graph last drawn, with the scale of the axis now chosen, without computing it
    // again.
    return WriteFileAtomic(file, GraphCsv(graph_, AxisScale()), why);
}

void TDamageGraphForm::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    QAction* picture = menu.addAction("Save picture (PNG)...");
    menu.addAction("Save points (CSV)...");
    QAction* chosen = menu.exec(e->globalPos());
    if (!chosen)
        return;
    // The menu has two entries and a dismissed one has returned above, so whatever is not the
    // picture is the CSV.
    const bool asPicture = chosen == picture;
    const std::string file = dialogs_.SaveFileName(asPicture ? "Save damage graph" : "Save damage graph points", "",
                                                   asPicture ? "PNG pictures (*.png)" : "CSV files (*.csv)");
    std::string why;
    if (!file.empty() && !(asPicture ? SavePicture(file, &why) : SaveCsv(file, &why)))
        dialogs_.ShowMessage(why);
}

void TDamageGraphForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Catches up on changes that came while the window was hidden. Replot clears the mark, so
    // showing the window again without a change draws nothing anew.
    if (stale_)
        Replot();
}

} // namespace kh

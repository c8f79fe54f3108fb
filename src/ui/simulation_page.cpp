/*
 * Builds the simulation tab and keeps its controls in step with the simulation. Start sets a timer
 * going, and each timeout hands the real time passed to the simulation through AdvanceBy. Results
 * come back in two ways: AdvanceBy refreshes the list of running modules itself, while texts,
 * gauge and graph follow the signals of the bridge. The controls act on the simulation directly;
 * asking for a cap level and starting all modules do nothing without a run. Stop ends the timer
 * before the simulation and puts the caption back.
 */
#include "ui/simulation_page.h"

#include "rules/cap_analysis.h"
#include "ui/cap_graph_form.h"
#include "ui/dialogs.h"
#include "ui/fit_bridge.h"
#include "ui/note_form.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kh {

namespace {

inline constexpr std::string_view kNewCapLevel = "new cap level";
inline constexpr std::string_view kCapLevel = "cap level";
inline constexpr std::string_view kTimeFactorHint = "set time accelleration factor";
inline constexpr std::string_view kExplainHint = "more information on sustainability";
inline constexpr std::string_view kGraphHint = "display capacitor recharge graph";
// How often the window moves the simulation on; the simulation runs its own 10 ms ticks inside.
constexpr int kTimerMs = 20;

} // namespace

// The page keeps references to the fit, the simulation and the dialogs, so these must outlive it;
// the bridge is used only for the connections made here. The graph and the note get no parent,
// which leaves their deletion to the destructor.
TSimulationPage::TSimulationPage(const TFit& fit, TSimulation& simulation, TFitBridge& bridge, Dialogs& dialogs,
                                 QWidget* parent)
    : QWidget(parent), fit_(fit), simulation_(simulation), dialogs_(dialogs), graph_(new TCapGraphForm(dialogs)),
      note_(new TNoteForm()), timer_(new QTimer(this))
{
    setObjectName("tabSimulate");
    auto* layout = new QVBoxLayout(this);
    auto* values = new QGridLayout;
    values->setHorizontalSpacing(12);
    // Puts a caption in the given column and its value label in the next, so a pair takes two of
    // the grid's four columns.
    auto value = [&](const char* caption, const char* name, int row, int column) {
        values->addWidget(new QLabel(caption, this), row, column);
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(name);
        values->addWidget(label, row, column + 1);
        return label;
    };
    drain_ = value("Drain (per sec):", "lblDrain", 0, 0);
    charge_ = value("Recharge (per sec):", "lblCharge", 0, 2);
    velocity_ = value("Velocity:", "lblVelocity", 1, 0);
    cap_ = new QPushButton("Cap", this);
    cap_->setObjectName("btnCap");
    cap_->setFlat(true);
    cap_->setToolTip("set the capacitor level");
    connect(cap_, &QPushButton::clicked, this, [this] { AskCapLevel(); });
    values->addWidget(cap_, 2, 0);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName("gaugeCap");
    values->addWidget(gauge_, 2, 1, 1, 3);
    verdict_ = new QLabel(this);
    verdict_->setTextFormat(Qt::PlainText);
    verdict_->setObjectName("lblVerdict");
    QFont bold = verdict_->font();
    bold.setBold(true);
    verdict_->setFont(bold);
    auto* verdictRow = new QHBoxLayout;
    verdictRow->addWidget(verdict_);
    auto* explain = new QPushButton("?", this);
    explain->setObjectName("btnExplain");
    explain->setToolTip(ToQ(kExplainHint));
    explain->setFixedWidth(28);
    connect(explain, &QPushButton::clicked, this, [this] { ShowExplanation(QCursor::pos()); });
    verdictRow->addWidget(explain);
    graphButton_ = new QPushButton("graph", this);
    graphButton_->setObjectName("btnGraph");
    graphButton_->setCheckable(true);
    graphButton_->setToolTip(ToQ(kGraphHint));
    connect(graphButton_, &QPushButton::toggled, this, [this](bool on) { ShowGraph(on); });
    // Closing the graph window releases the button too; the toggle then reaches ShowGraph(false),
    // which hides the window only if it is still visible.
    connect(graph_, &TCapGraphForm::closed, this, [this] { graphButton_->setChecked(false); });
    verdictRow->addWidget(graphButton_);
    // One click for the usual question: every module that uses the capacitor, repeating.
    auto* startAll = new QPushButton("Start all", this);
    startAll->setObjectName("btnStartAll");
    startAll->setToolTip("start every module that uses the capacitor, each repeating");
    connect(startAll, &QPushButton::clicked, this, [this] { StartAll(); });
    verdictRow->addWidget(startAll);
    verdictRow->addStretch(1);
    values->addLayout(verdictRow, 3, 0, 1, 4);
    layout->addLayout(values);

    auto* controls = new QHBoxLayout;
    autoShutdown_ = new QCheckBox("auto shutdown", this);
    autoShutdown_->setObjectName("cbAutoShutdown");
    // Set before the connection is made, so the simulation does not hear of it; Start passes the
    // box's state on.
    autoShutdown_->setChecked(true);
    connect(autoShutdown_, &QCheckBox::toggled, this, [this](bool on) { simulation_.SetAutoShutdown(on); });
    controls->addWidget(autoShutdown_);
    controls->addStretch(1);
    controls->addWidget(new QLabel("Time factor:", this));
    auto* factorBox = new QVBoxLayout;
    factor_ = new QSlider(Qt::Horizontal, this);
    factor_->setObjectName("tbTimeFactor");
    // The range comes first because a slider forces its value into the range it has at that
    // moment.
    factor_->setRange(TsimClock::kFirstPosition, TsimClock::kLastPosition);
    factor_->setValue(TsimClock::kDefaultPosition);
    factor_->setTickPosition(QSlider::TicksBelow);
    factor_->setTickInterval(1);
    factor_->setPageStep(1);
    factor_->setToolTip(ToQ(kTimeFactorHint));
    factor_->setMinimumWidth(180);
    connect(factor_, &QSlider::valueChanged, this, [this](int p) { simulation_.SetTimeFactorPosition(p); });
    factorBox->addWidget(factor_);
    auto* ticks = new QHBoxLayout;
    for (int p = TsimClock::kFirstPosition; p <= TsimClock::kLastPosition; ++p) {
        auto* tick = new QLabel(ToQ(TsimClock::LabelOfPosition(p)), this);
        tick->setTextFormat(Qt::PlainText);
        // The outer labels are aligned to the ends, near which the handle stands at its first and
        // last position; the ones between are centred in equal shares of the width.
        tick->setAlignment(p == TsimClock::kFirstPosition  ? Qt::AlignLeft
                           : p == TsimClock::kLastPosition ? Qt::AlignRight
                                                           : Qt::AlignHCenter);
        ticks->addWidget(tick, 1);
    }
    factorBox->addLayout(ticks);
    controls->addLayout(factorBox);
    layout->addLayout(controls);

    active_ = new QTreeWidget(this);
    active_->setObjectName("activeList");
    active_->setHeaderLabels({"Activated module", "Dur.", "Cap.", "#", ""});
    active_->setRootIsDecorated(false);
    // The list takes the height the page has; it asks for none of its own.
    active_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // With its size hint ignored, the list could be squeezed to nothing without this floor of five
    // text lines.
    active_->setMinimumHeight(active_->fontMetrics().height() * 5);
    // The widths of the original list, widened where today's fonts and names need it: a long
    // module name with its slot, "20.00", a booster's "+3200.00".
    const QFontMetrics metrics(active_->font());
    // Each section takes the larger of a fixed width and a measured sample plus 12 pixels: in the
    // "#" column a sample 21 wide gives 33 and beats 30, while one 15 wide leaves it at 30.
    active_->header()->resizeSection(0,
                                     std::max(160, metrics.horizontalAdvance("Heavy Capacitor Booster II (8)") + 12));
    active_->header()->resizeSection(1, std::max(35, metrics.horizontalAdvance("000.0") + 12));
    active_->header()->resizeSection(2, std::max(40, metrics.horizontalAdvance("+0000.00") + 12));
    active_->header()->resizeSection(3, std::max(30, metrics.horizontalAdvance("000") + 12));
    layout->addWidget(active_, 1);

    timer_->setInterval(kTimerMs);
    // restart() returns the time since the last start and begins the next span, so a timeout that
    // comes after 35 ms instead of 20 moves the simulation on by 35 and the delay is made up.
    connect(timer_, &QTimer::timeout, this, [this] { AdvanceBy(static_cast<double>(elapsed_.restart())); });
    connect(&bridge, &TFitBridge::simulationStepped, this, [this] {
        ShowTexts();
        PlotGraph();
    });
    // Outside a run the graph shows the fitted ship, so a recalculated fit has to be plotted
    // again.
    connect(&bridge, &TFitBridge::recalculated, this, [this] { PlotGraph(); });
    connect(&bridge, &TFitBridge::simulationEvent, this, [this] { ShowActiveRows(); });
    // The slider got its default before its signal was connected, so the position is handed over
    // once here.
    simulation_.SetTimeFactorPosition(factor_->value());
}

TSimulationPage::~TSimulationPage()
{
    // Top-level windows of their own: they go with the page.
    delete graph_;
    delete note_;
}

void TSimulationPage::ShowExplanation(const QPoint& at)
{
    note_->ShowNote(at, ToQ(simulation_.Explanation()));
}

// Works from the button's toggle and from a direct call. In a direct call that changes the state,
// setChecked comes back here through the signal and does the work; the outer call then runs the
// same steps again with the same outcome.
void TSimulationPage::ShowGraph(bool on)
{
    if (graphButton_->isChecked() != on)
        graphButton_->setChecked(on); // comes back here through the toggle
    if (on) {
        // Plotted before the window is shown; PlotGraph lets this through because the button is
        // already checked.
        PlotGraph();
        graph_->show();
        graph_->raise();
    } else if (graph_->isVisible()) {
        graph_->hide();
    }
}

// Runs on each simulation step and each recalculation, so it leaves at once when the graph is
// neither visible nor about to be. With no run and no active ship the graph keeps its last plot.
void TSimulationPage::PlotGraph()
{
    if (!graph_->isVisible() && !graphButton_->isChecked())
        return;
    if (simulation_.Running())
        graph_->Plot(simulation_.Ship(), simulation_.LastDrain());
    else if (fit_.ActiveShip())
        graph_->Plot(fit_.DisplayShip(), 0);
}

bool TSimulationPage::Start()
{
    if (!simulation_.StartSimulation())
        return false;
    // The checkbox reports only its changes, so its present state is sent with each start.
    simulation_.SetAutoShutdown(autoShutdown_->isChecked());
    // The stopwatch must run before the first timeout, which reads the time passed from it.
    elapsed_.start();
    timer_->start();
    ShowTexts();
    ShowActiveRows();
    return true;
}

// Can be called with no run going: stopping an idle timer has no effect, and StopSimulation is
// skipped.
void TSimulationPage::Stop()
{
    timer_->stop();
    // Forgotten so that the next run announces its first caption even if it equals the last one of
    // this run.
    lastCaption_.clear();
    if (simulation_.Running())
        simulation_.StopSimulation();
    ShowActiveRows();
    Q_EMIT captionChanged("Simulate");
}

bool TSimulationPage::Ticking() const
{
    return timer_->isActive();
}

// Takes the time as an argument, so the simulation can be moved on without the timer. Only the
// rows are refreshed here; texts and graph wait for the bridge's simulationStepped.
void TSimulationPage::AdvanceBy(double ms)
{
    simulation_.Advance(ms);
    ShowActiveRows();
}

void TSimulationPage::StartAll()
{
    if (!simulation_.Running())
        return;
    simulation_.StartEveryCapacitorModule();
    simulation_.SimulationStep(); // the verdict of what now runs, at once
    ShowActiveRows();
}

// The dialog does not open without a run. The answer goes to the simulation only if InputBox
// returns true, and the texts are refreshed only if the simulation takes it.
void TSimulationPage::AskCapLevel()
{
    if (!simulation_.Running())
        return;
    std::string answer;
    if (dialogs_.InputBox(kNewCapLevel, kCapLevel, answer) && simulation_.SetCapLevelAnswer(answer))
        ShowTexts();
}

void TSimulationPage::ShowTexts()
{
    // Only what changed is set: each change repaints its control.
    auto set = [](QLabel* label, const std::string& text) {
        if (const QString q = ToQ(text); label->text() != q)
            label->setText(q);
    };
    const TSimulationTexts& t = simulation_.Texts();
    set(drain_, t.drain);
    set(charge_, t.charge);
    set(verdict_, t.verdict);
    set(velocity_, t.velocity);
    // A progress bar with the range 0 to 0 turns into a busy indicator, so a gaugeMax of 0 is
    // raised to 1 and a position of 0 then shows as an empty bar.
    const int top = std::max(1, t.gaugeMax);
    // The range goes before the value, because QProgressBar ignores a value outside its range. The
    // position is capped for the same reason: gaugeMax 100 with gaugePos 103 shows 100.
    if (gauge_->maximum() != top)
        gauge_->setRange(0, top);
    if (gauge_->value() != std::min(t.gaugePos, top))
        gauge_->setValue(std::min(t.gaugePos, top));
    if (const QString f = ToQ(t.gaugeText); gauge_->format() != f)
        gauge_->setFormat(f);
    // An empty caption is not passed on, and one that stays the same is signalled once.
    if (!t.caption.empty() && t.caption != lastCaption_) {
        lastCaption_ = t.caption;
        Q_EMIT captionChanged(ToQ(t.caption));
    }
}

// Matches rows to items by index, not by module: with five items and three rows, the last two
// items go and the first three take the new texts. Taking an item out of the tree hands over its
// ownership, hence the delete.
void TSimulationPage::ShowActiveRows()
{
    const std::vector<TActiveRow> rows = simulation_.ActiveRows();
    // Rows are kept and only their texts change while the same cycles run.
    while (active_->topLevelItemCount() > static_cast<int>(rows.size()))
        delete active_->takeTopLevelItem(active_->topLevelItemCount() - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Null past the last item, which is how a row that has no item yet is noticed.
        QTreeWidgetItem* item = active_->topLevelItem(static_cast<int>(i));
        if (!item) {
            // The constructor appends the item to the tree, so it lands at index i and the next
            // call finds it there.
            item = new QTreeWidgetItem(active_);
            for (int c = 1; c <= 3; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        const QString texts[] = {ToQ(rows[i].caption), ToQ(rows[i].remaining), ToQ(rows[i].capacitorNeed),
                                 QString::number(rows[i].count)};
        for (int c = 0; c < 4; ++c)
            if (item->text(c) != texts[c])
                item->setText(c, texts[c]);
    }
}

} // namespace kh

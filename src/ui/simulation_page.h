#pragma once

#include "simulation/simulation.h"

#include <QElapsedTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QTreeWidget;

namespace kh {

class Dialogs;
class TCapGraphForm;
class TFitBridge;
class TNoteForm;

// The "Simulate" tab: what the capacitor simulation shows (drain, charge, verdict, velocity, the
// capacitor gauge and the running cycles) and its controls (auto shutdown, the cap level, the time
// factor). One timer moves the simulation on by the real time passed; the simulation decides
// everything else.
class TSimulationPage final : public QWidget
{
    Q_OBJECT

public:
    TSimulationPage(const TFit& fit, TSimulation& simulation, TFitBridge& bridge, Dialogs& dialogs,
                    QWidget* parent = nullptr);
    ~TSimulationPage() override;

    // Starts and stops with the tab; false (with the message) when no ship is active.
    bool Start();
    void Stop();
    // Moves the simulation on by `ms` of real time and shows the result (the timer calls it).
    void AdvanceBy(double ms);
    // "Cap": asks for a new level.
    void AskCapLevel();
    // "Start all": every module that uses the capacitor starts, repeating.
    void StartAll();
    // The explanation of the verdict in a note at the point.
    void ShowExplanation(const QPoint& at);
    // The graph toggle: shows or closes the recharge graph.
    void ShowGraph(bool on);
    TCapGraphForm* Graph() const { return graph_; }
    TNoteForm* Note() const { return note_; }
    QPushButton* GraphButton() const { return graphButton_; }

    QLabel* Drain() const { return drain_; }
    QLabel* Charge() const { return charge_; }
    QLabel* Verdict() const { return verdict_; }
    QLabel* Velocity() const { return velocity_; }
    QProgressBar* Gauge() const { return gauge_; }
    QTreeWidget* ActiveList() const { return active_; }
    QCheckBox* AutoShutdown() const { return autoShutdown_; }
    QSlider* TimeFactor() const { return factor_; }
    bool Ticking() const;

Q_SIGNALS:
    // The tab's caption: "Simulate", or "Simulate - hh:nn:ss" while it runs.
    void captionChanged(const QString& caption);

private:
    void ShowTexts();
    void ShowActiveRows();
    // Plots the simulation ship while it runs, else the fitted ship without drain.
    void PlotGraph();

    const TFit& fit_;
    TSimulation& simulation_;
    Dialogs& dialogs_;
    TCapGraphForm* graph_;
    TNoteForm* note_;
    QPushButton* graphButton_;
    QTimer* timer_;
    QElapsedTimer elapsed_;
    QLabel* drain_;
    QLabel* charge_;
    QLabel* verdict_;
    QLabel* velocity_;
    QProgressBar* gauge_;
    QTreeWidget* active_;
    QCheckBox* autoShutdown_;
    QPushButton* cap_;
    QSlider* factor_;
    std::string lastCaption_;
};

} // namespace kh

#pragma once

#include "engine/simulation.h"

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
class TFitBridge;

// The "Simulate" tab: what the capacitor simulation shows (drain, charge, verdict, velocity, the
// capacitor gauge and the running cycles) and its controls (auto shutdown, the cap level, the time
// factor). One timer moves the simulation on by the real time passed; the simulation decides
// everything else.
class TSimulationPage final : public QWidget
{
    Q_OBJECT

public:
    TSimulationPage(TSimulation& simulation, TFitBridge& bridge, Dialogs& dialogs, QWidget* parent = nullptr);

    // Starts and stops with the tab; false (with the message) when no ship is active.
    bool Start();
    void Stop();
    // Moves the simulation on by `ms` of real time and shows the result (the timer calls it).
    void AdvanceBy(double ms);
    // "Cap": asks for a new level.
    void AskCapLevel();

    QLabel* Drain() const { return drain_; }
    QLabel* Charge() const { return charge_; }
    QLabel* Verdict() const { return verdict_; }
    QLabel* Velocity() const { return velocity_; }
    QProgressBar* Gauge() const { return gauge_; }
    QTreeWidget* ActiveList() const { return active_; }
    QCheckBox* AutoShutdown() const { return autoShutdown_; }
    QSlider* TimeFactor() const { return factor_; }
    bool Ticking() const;

signals:
    // The tab's caption: "Simulate", or "Simulate - hh:nn:ss" while it runs.
    void captionChanged(const QString& caption);

private:
    void ShowTexts();
    void ShowActiveRows();

    TSimulation& simulation_;
    Dialogs& dialogs_;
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
};

} // namespace kh

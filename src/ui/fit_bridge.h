#pragma once

#include "fit/fit.h"
#include "simulation/simulation.h"

#include <QObject>

namespace kh {

// The one place where the fit's and the simulation's notifications become Qt signals: views
// connect to the bridge, never to each other. One change of the fit (or one batch) gives one
// signal of each kind it touched, in the order ship, slots, calculation. The bridge lives no
// longer than the fit (and is detached before its simulation ends).
class TFitBridge final : public QObject
{
    Q_OBJECT

public:
    explicit TFitBridge(TFit& fit, QObject* parent = nullptr);
    ~TFitBridge() override;
    TFitBridge(const TFitBridge&) = delete;
    TFitBridge& operator=(const TFitBridge&) = delete;

    // Also passes on what the simulation does (one simulation at a time).
    void Attach(TSimulation& simulation);
    void Detach();

Q_SIGNALS:
    // Another ship type, or none: everything is to be shown anew.
    void shipChanged();
    // Slots are to be drawn anew: the slot's index (0..31), or -1 when several changed.
    void slotsChanged(int slotIndex);
    // The drone bay's contents or launched counts changed (or the ship, which empties it).
    void dronesChanged();
    // The implants, boosters, subsystems, mode or what a subsystem change left out (or the ship).
    void bodyChanged();
    // The display ship was computed again: labels, logs and lists follow.
    void recalculated();
    // The fit's name (or the ship it names).
    void nameChanged();
    // The 200 ms step of the simulation: its texts, ship and verdict are new.
    void simulationStepped();
    // A cycle of the slot started, is stopping, ended or was refused; or the simulation started,
    // stopped or is going (slot index -1).
    void simulationEvent(kh::TSimulationEvent kind, int slotIndex);

private:
    TFit& fit_;
    int fitListener_ = 0;
    TSimulation* simulation_ = nullptr;
    int simulationListener_ = 0;
};

} // namespace kh

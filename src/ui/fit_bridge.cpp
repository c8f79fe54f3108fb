#include "ui/fit_bridge.h"

namespace kh {

TFitBridge::TFitBridge(TFit& fit, QObject* parent) : QObject(parent), fit_(fit)
{
    fitListener_ = fit_.listeners.Add([this](const TFitChange& c) {
        if (c.shipChanged)
            Q_EMIT shipChanged();
        if (c.slotsChanged)
            Q_EMIT slotsChanged(c.slot ? c.slot->Index() : -1);
        if (c.dronesChanged || c.shipChanged)
            Q_EMIT dronesChanged();
        if (c.bodyChanged || c.shipChanged)
            Q_EMIT bodyChanged();
        if (c.recalculated)
            Q_EMIT recalculated();
        if (c.nameChanged || c.shipChanged)
            Q_EMIT nameChanged();
    });
}

TFitBridge::~TFitBridge()
{
    Detach();
    fit_.listeners.Remove(fitListener_);
}

void TFitBridge::Attach(TSimulation& simulation)
{
    Detach();
    simulation_ = &simulation;
    simulationListener_ = simulation.listeners.Add([this](const TSimulationChange& c) {
        if (c.kind == TSimulationEvent::Destroyed)
            simulation_ = nullptr; // nothing to leave any more
        if (c.kind == TSimulationEvent::Stepped)
            Q_EMIT simulationStepped();
        else
            Q_EMIT simulationEvent(c.kind, c.slot ? c.slot->Index() : -1);
    });
}

void TFitBridge::Detach()
{
    if (simulation_)
        simulation_->listeners.Remove(simulationListener_);
    simulation_ = nullptr;
}

} // namespace kh

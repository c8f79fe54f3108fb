#include "ui/slot_image_map.h"

#include "ui/fit_form.h"

#include <QProgressBar>

namespace kh {

namespace {

// A widget's rectangle as left, top, right, bottom in the panel's coordinates.
TMapArea AreaOf(const QWidget* w, const QWidget* panel, std::string alt)
{
    const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
    return {std::move(alt), r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

TSlotImageMap GrabSlotImageMap(const TFitForm& form, const TFit& fit)
{
    TSlotImageMap map;
    QWidget* stats = form.StatsPanel();
    QWidget* slots = form.SlotPanel();
    map.statsPicture = stats->grab();
    map.slotsPicture = slots->grab();
    map.statsAreas.push_back(AreaOf(form.CpuGauge(), stats, "CPU"));
    map.statsAreas.push_back(AreaOf(form.PowerGauge(), stats, "Power"));
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            if (!s.Module)
                continue;
            if (s.SlotType == kSlotHigh && s.Charge)
                map.slotAreas.push_back(AreaOf(form.ChargePicture(s), slots, s.Charge->typeName));
            map.slotAreas.push_back(AreaOf(form.SlotPicture(s), slots, s.Module->typeName));
        }
    }
    return map;
}

} // namespace kh

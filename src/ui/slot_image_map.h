#pragma once

#include "formats/exports.h"

#include <QPixmap>

namespace kh {

class TFitForm;

// The two pictures of the slot image map as the fitting view shows them, and the areas over
// them: the CPU and power gauges on the values panel; each fitted module (and a high slot's
// charge before it) on the slot panel.
struct TSlotImageMap
{
    QPixmap statsPicture;
    QPixmap slotsPicture;
    std::vector<TMapArea> statsAreas;
    std::vector<TMapArea> slotAreas;
};
TSlotImageMap GrabSlotImageMap(const TFitForm& form, const TFit& fit);

} // namespace kh

#pragma once

#include <QHash>
#include <QPixmap>

#include <functional>
#include <string_view>

namespace kh {

// The program's own pictures, found by the resource names the fitting view asks for
// ("32_HISLOT", "32_MEDSLOT", "32_LOSLOT", "32_disabled", "B32_" + icon, "16B_16_" + icon,
// "16B_EMPTY", "32_S" / "64_S" / "256_S" + ship type ID, "256_S_EMPTY", and for the browsers' trees
// "16_CATEGORY" and "16_RACE" + race code), matched without regard to case. Every picture is drawn, not loaded: sharp
// at any pixel ratio and readable on light and dark palettes. A name it does not know gives a generic picture, never an
// empty one.
class TPictureBook
{
public:
    // The race code of a ship type (Amarr 0, Gallente 1, Minmatar 2, Caldari 3, other), for ship
    // pictures; unknown ships are drawn without a race.
    std::function<int(int typeID)> raceOfShip;

    QPixmap Picture(std::string_view name, qreal devicePixelRatio = 1.0) const;
    // Whether the name is one the book draws as itself rather than as the generic picture.
    static bool Knows(std::string_view name);

private:
    mutable QHash<QString, QPixmap> cache_;
};

} // namespace kh

#pragma once

#include "data/module.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kh {

// The program's own pictures, found by the resource names the fitting view asks for
// ("32_HISLOT", "32_MEDSLOT", "32_LOSLOT", "32_RIGSLOT", "32_disabled", "B32_" + icon, "16B_16_" + icon,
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

// The picture kind of a module, charge or drone ("B32_" + it names its picture): from where the
// market files it (heat sinks, tracking computers, drone upgrades, cloaks, command bursts, rigs,
// neutralizers...), else from its own icon; never a kind the book cannot draw.
std::string IconOf(const TModule& module);

// A portrait picture from the sibling application's folder: loaded, damaged (the file is there, its
// format is one this build reads, and it does not decode), or not readable here (no reader for
// its format, or the file cannot be opened) — only a damaged file may be thrown away.
enum class TPortraitLoad
{
    Loaded,
    Damaged,
    Unreadable
};
// `readable` lists the formats this build decodes (QImageReader::supportedImageFormats()).
TPortraitLoad LoadPortrait(const std::filesystem::path& file, const QList<QByteArray>& readable, QPixmap* picture);

// Writes a picture in an image format ("PNG", "JPG") through the program's atomic file writer;
// false with "file: why" when the picture is empty, cannot be encoded or cannot be written.
bool WritePicture(const QPixmap& picture, const char* format, const std::filesystem::path& file, std::string* error);

} // namespace kh

#include "ui/pictures.h"

#include "common/file_io.h"
#include "ui/glyphs.h"
#include "ui/qt_text.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kh {

namespace {

// What a name asks for.
enum class TKind
{
    SlotHigh,
    SlotMedium,
    SlotLow,
    SlotRig,
    SlotClosed,
    Module,
    Charge,
    ChargeEmpty,
    Ship,
    ShipEmpty,
    Race,     // a browser's race group: a ship of the race, small
    Category, // a browser's market category
    Generic
};

struct TRequest
{
    TKind kind = TKind::Generic;
    int size = 32;
    QString icon;   // module or charge icon name
    int typeID = 0; // ship; the race code of a race group
};

TRequest Parse(std::string_view raw)
{
    const QString name = ToQ(raw).toLower();
    TRequest r;
    if (name == "32_hislot")
        r.kind = TKind::SlotHigh;
    else if (name == "32_medslot")
        r.kind = TKind::SlotMedium;
    else if (name == "32_loslot")
        r.kind = TKind::SlotLow;
    else if (name == "32_rigslot")
        r.kind = TKind::SlotRig;
    else if (name == "32_disabled")
        r.kind = TKind::SlotClosed;
    else if (name == "16_category") {
        r.kind = TKind::Category;
        r.size = 16;
    } else if (name.startsWith("16_race")) {
        bool ok = false;
        r.typeID = name.mid(7).toInt(&ok);
        r.kind = ok ? TKind::Race : TKind::Generic;
        r.size = 16;
    } else if (name == "16b_empty") {
        r.kind = TKind::ChargeEmpty;
        r.size = 16;
    } else if (name.startsWith("16b_16_")) {
        r.kind = TKind::Charge;
        r.size = 16;
        r.icon = name.mid(7);
    } else if (name.startsWith("b32_")) {
        r.kind = TKind::Module;
        r.icon = name.mid(4);
    } else {
        for (int size : {256, 64, 32}) {
            const QString prefix = QString::number(size) + "_s";
            if (!name.startsWith(prefix))
                continue;
            r.size = size;
            const QString rest = name.mid(prefix.size());
            bool ok = false;
            r.typeID = rest.toInt(&ok);
            r.kind = rest == "_empty" ? TKind::ShipEmpty : ok ? TKind::Ship : TKind::Generic;
            break;
        }
    }
    return r;
}

void DrawSlot(QPainter& p, const QRectF& r, TKind kind)
{
    if (kind == TKind::SlotClosed) {
        p.setPen(QPen(QColor(0x55, 0x5a, 0x63), 1));
        p.setBrush(QColor(0x2a, 0x2d, 0x33, 120));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() / 6, r.width() / 6);
        p.setPen(QPen(QColor(0x70, 0x75, 0x80, 150), 1.2));
        p.save();
        p.setClipRect(r.adjusted(2, 2, -2, -2));
        for (qreal x = -r.height(); x < r.width(); x += r.width() / 5)
            p.drawLine(QPointF(r.left() + x, r.bottom()), QPointF(r.left() + x + r.height(), r.top()));
        p.restore();
        return;
    }
    const QColor accent = kind == TKind::SlotHigh     ? QColor(0xd0, 0x6a, 0x4c)
                          : kind == TKind::SlotMedium ? QColor(0x4a, 0x90, 0xe2)
                          : kind == TKind::SlotRig    ? QColor(0x9b, 0x9b, 0xa8)
                                                      : QColor(0x6c, 0xb8, 0x5c);
    Tile(p, r, accent, r.width() / 16);
    // An empty socket: a faint ring of the row's colour.
    p.setPen(QPen(QColor(accent.red(), accent.green(), accent.blue(), 110), r.width() / 20, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.center(), r.width() / 4, r.width() / 4);
}

void DrawShip(QPainter& p, const QRectF& r, int race)
{
    static const QColor kRaceColours[] = {QColor(0xd4, 0xb0, 0x5a), QColor(0x5c, 0xb0, 0x6c), QColor(0xb8, 0x6a, 0x3c),
                                          QColor(0x6a, 0x90, 0xc0)};
    const QColor c = race >= 0 && race < 4 ? kRaceColours[race] : QColor(0x9a, 0xa0, 0xaa);
    Tile(p, r, c.darker(130), r.width() / 32);
    p.save();
    p.translate(r.topLeft());
    p.scale(r.width() / 100.0, r.height() / 100.0);
    QPainterPath hull;
    switch (race) {
    case 0: // tall and ornate
        hull.moveTo(50, 8);
        hull.lineTo(62, 40);
        hull.lineTo(80, 72);
        hull.lineTo(58, 66);
        hull.lineTo(54, 92);
        hull.lineTo(46, 92);
        hull.lineTo(42, 66);
        hull.lineTo(20, 72);
        hull.lineTo(38, 40);
        break;
    case 1: // rounded
        hull.addEllipse(QRectF(34, 12, 32, 56));
        hull.addEllipse(QRectF(18, 56, 64, 30));
        break;
    case 2: // rough and uneven
        hull.moveTo(44, 8);
        hull.lineTo(58, 30);
        hull.lineTo(84, 40);
        hull.lineTo(62, 52);
        hull.lineTo(70, 90);
        hull.lineTo(48, 72);
        hull.lineTo(24, 88);
        hull.lineTo(36, 50);
        hull.lineTo(18, 34);
        hull.lineTo(40, 30);
        break;
    case 3: // blocky
        hull.addRect(QRectF(38, 10, 24, 70));
        hull.addRect(QRectF(16, 44, 68, 20));
        hull.addRect(QRectF(26, 78, 48, 12));
        break;
    default:
        hull.moveTo(50, 12);
        hull.lineTo(76, 84);
        hull.lineTo(50, 70);
        hull.lineTo(24, 84);
        break;
    }
    hull.closeSubpath();
    hull.setFillRule(Qt::WindingFill);
    QLinearGradient g(QPointF(0, 0), QPointF(100, 100));
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(140));
    p.setPen(Stroke(c.lighter(160), 2));
    p.setBrush(g);
    p.drawPath(hull.simplified());
    p.restore();
}

} // namespace

std::string IconOf(const TModule& module)
{
    // The market's place says more than the data's icon: heat sinks and ballistic controls are no
    // launchers, drone upgrades no "module".
    const std::string path = module.owner ? module.owner->GroupNamePath(module.groupID) : std::string();
    static const std::pair<std::string_view, std::string_view> kPlaces[] = {
        {"heat sinks", "heatsink"},
        {"gyrostabilizers", "gyrostabilizer"},
        {"magnetic field stabilizers", "magstab"},
        {"ballistic control", "ballistic"},
        {"entropic radiation sinks", "entropic"},
        {"tracking enhancers", "tracking"},
        {"tracking computers", "tracking"},
        {"missile guidance", "tracking"},
        {"drone upgrades", "droneupgrade"},
        {"drone rigs", "droneupgrade"},
        {"cloaking devices", "cloak"},
        {"command bursts", "command"},
        {"energy neutralizers", "neutralizer"},
        {"energy nosferatu", "neutralizer"},
        {"smartbombs", "smartbomb"},
        {"astronautic rigs", "rig"},
        {"targeting rigs", "rig"},
        {"resource processing rigs", "rig"},
    };
    for (const auto& [place, icon] : kPlaces)
        if (path.find(place) != std::string::npos)
            return std::string(icon);
    if (IconColours().contains(ToQ(module.typeIcon)))
        return module.typeIcon;
    return module.typeSlot == kSlotDrone ? "drone" : module.typeSlot == kSlotNone ? "charge" : "module";
}

bool TPictureBook::Knows(std::string_view name)
{
    const TRequest r = Parse(name);
    if (r.kind == TKind::Module || r.kind == TKind::Charge)
        return IconColours().contains(r.icon);
    return r.kind != TKind::Generic;
}

QPixmap TPictureBook::Picture(std::string_view name, qreal devicePixelRatio) const
{
    const QString key = ToQ(name).toLower() + "@" + QString::number(devicePixelRatio);
    if (auto it = cache_.constFind(key); it != cache_.constEnd())
        return *it;
    const TRequest r = Parse(name);
    QPixmap pixmap(QSize(r.size, r.size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, r.size, r.size);
    switch (r.kind) {
    case TKind::SlotHigh:
    case TKind::SlotMedium:
    case TKind::SlotLow:
    case TKind::SlotRig:
    case TKind::SlotClosed:
        DrawSlot(p, area, r.kind);
        break;
    case TKind::Module:
        Tile(p, area, Accent(r.icon), r.size / 16.0);
        Glyph(p, r.icon, area.adjusted(r.size * 0.14, r.size * 0.14, -r.size * 0.14, -r.size * 0.14));
        break;
    case TKind::Charge:
        Tile(p, area, Accent(r.icon), 1);
        Glyph(p, r.icon, area.adjusted(2, 2, -2, -2));
        break;
    case TKind::ChargeEmpty:
        p.setPen(QPen(QColor(0x8a, 0x94, 0xa6), 1, Qt::DashLine));
        p.setBrush(QColor(0x1c, 0x20, 0x28, 160));
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        break;
    case TKind::Ship:
        DrawShip(p, area, raceOfShip ? raceOfShip(r.typeID) : -1);
        break;
    case TKind::ShipEmpty:
        Tile(p, area, QColor(0x55, 0x5a, 0x63), r.size / 32.0);
        break;
    case TKind::Race:
        DrawShip(p, area, r.typeID);
        break;
    case TKind::Category: {
        // A folder: a tab on the back, the body in front.
        const QColor c(0xd0, 0x9a, 0x3c);
        p.setPen(Stroke(c.darker(150), 1));
        p.setBrush(c.darker(115));
        p.drawRoundedRect(QRectF(1.5, 2.5, 6, 4), 1, 1);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
        break;
    }
    case TKind::Generic:
        Tile(p, area, Accent(QString()), std::max(1.0, r.size / 16.0));
        Glyph(p, QString(), area);
        break;
    }
    p.end();
    cache_.insert(key, pixmap);
    return pixmap;
}

TPortraitLoad LoadPortrait(const std::filesystem::path& file, const QList<QByteArray>& readable, QPixmap* picture)
{
    // Portraits are JPEG pictures; without a JPEG reader no file can be judged.
    if (!readable.contains("jpeg") && !readable.contains("jpg"))
        return TPortraitLoad::Unreadable;
    QImageReader reader(QString::fromStdString(file.string()));
    QImage image = reader.read();
    if (!image.isNull()) {
        *picture = QPixmap::fromImage(std::move(image));
        return TPortraitLoad::Loaded;
    }
    // A file that cannot be opened (gone, locked, no access) is not damaged.
    const bool damaged =
        reader.error() == QImageReader::InvalidDataError || reader.error() == QImageReader::UnsupportedFormatError;
    return damaged ? TPortraitLoad::Damaged : TPortraitLoad::Unreadable;
}

bool WritePicture(const QPixmap& picture, const char* format, const std::filesystem::path& file, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = file.string() + ": " + why;
        return false;
    };
    if (picture.isNull())
        return fail("there is no picture to write");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture.toImage()))
        return fail("cannot encode the picture as " + std::string(format) + ": " + FromQ(writer.errorString()));
    return WriteFileAtomic(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

} // namespace kh

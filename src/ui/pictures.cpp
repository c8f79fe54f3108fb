#include "ui/pictures.h"

#include "common/file_io.h"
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

// The icon kinds the book draws, each with its colour.
const QHash<QString, QColor>& IconColours()
{
    static const QHash<QString, QColor> colours = {
        {"hybrid", QColor(0x4f, 0xb0, 0x8c)},
        {"projectile", QColor(0xc8, 0x82, 0x3c)},
        {"laser", QColor(0xe0, 0x5a, 0x4a)},
        {"weapon", QColor(0xc0, 0x60, 0x50)},
        {"launcher", QColor(0xd6, 0x9a, 0x2e)},
        {"missile", QColor(0xd6, 0x9a, 0x2e)},
        {"shield", QColor(0x4a, 0x90, 0xe2)},
        {"armor", QColor(0xb0, 0x8a, 0x5a)},
        {"capacitor", QColor(0xf2, 0xc9, 0x4c)},
        {"engineering", QColor(0x9b, 0x9b, 0xa8)},
        {"propulsion", QColor(0x6c, 0xc4, 0xe8)},
        {"electronics", QColor(0x8e, 0x7c, 0xe0)},
        {"ewar", QColor(0xc0, 0x6c, 0xd8)},
        {"mining", QColor(0x7c, 0xc0, 0x5a)},
        {"ammo", QColor(0xc8, 0x82, 0x3c)},
        {"crystal", QColor(0xe0, 0x5a, 0x4a)},
        {"charge", QColor(0x4f, 0xb0, 0x8c)},
        {"drone", QColor(0x5c, 0xc8, 0xb0)},
        {"module", QColor(0x8a, 0x94, 0xa6)},
        {"heatsink", QColor(0xe0, 0x5a, 0x4a)},
        {"gyrostabilizer", QColor(0xc8, 0x82, 0x3c)},
        {"magstab", QColor(0x4f, 0xb0, 0x8c)},
        {"ballistic", QColor(0xd6, 0x9a, 0x2e)},
        {"entropic", QColor(0xb0, 0x6c, 0xd8)},
        {"tracking", QColor(0xd8, 0xd0, 0x60)},
        {"droneupgrade", QColor(0x5c, 0xc8, 0xb0)},
        {"cloak", QColor(0x8e, 0x9c, 0xb8)},
        {"command", QColor(0xe8, 0xb8, 0x40)},
        {"rig", QColor(0x9b, 0x9b, 0xa8)},
        {"neutralizer", QColor(0xa0, 0x60, 0xe0)},
        {"smartbomb", QColor(0xe8, 0x70, 0x40)},
    };
    return colours;
}

QColor Accent(const QString& icon)
{
    return IconColours().value(icon, QColor(0x8a, 0x94, 0xa6));
}

// A dark rounded tile with a coloured rim: it reads the same on light and dark desktops.
void Tile(QPainter& p, const QRectF& r, const QColor& accent, qreal rim)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x3a, 0x40, 0x4c));
    g.setColorAt(1, QColor(0x1c, 0x20, 0x28));
    p.setPen(QPen(accent, rim));
    p.setBrush(g);
    const qreal radius = r.width() / 6;
    p.drawRoundedRect(r.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), radius, radius);
}

QPen Stroke(const QColor& c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The glyph of a module or charge kind, drawn into the unit square scaled to `r`.
void Glyph(QPainter& p, const QString& icon, const QRectF& r)
{
    const QColor c = Accent(icon);
    const QColor light = c.lighter(140);
    p.save();
    p.translate(r.topLeft());
    p.scale(r.width() / 100.0, r.height() / 100.0);
    p.setPen(Stroke(light, 7));
    p.setBrush(Qt::NoBrush);
    if (icon == "hybrid" || icon == "projectile" || icon == "laser" || icon == "weapon") {
        // A turret: a round mount and its barrels.
        p.setBrush(c);
        p.drawEllipse(QRectF(18, 48, 40, 40));
        p.setBrush(Qt::NoBrush);
        if (icon == "projectile") {
            p.drawLine(QPointF(38, 56), QPointF(82, 16));
            p.drawLine(QPointF(48, 66), QPointF(90, 28));
        } else if (icon == "laser") {
            p.drawLine(QPointF(42, 62), QPointF(70, 32));
            p.setPen(Stroke(QColor(0xff, 0xb0, 0xa0), 5));
            p.drawLine(QPointF(74, 28), QPointF(94, 8));
        } else {
            p.drawLine(QPointF(40, 64), QPointF(86, 18));
            if (icon == "hybrid") {
                p.drawLine(QPointF(56, 36), QPointF(68, 48));
                p.drawLine(QPointF(68, 24), QPointF(80, 36));
            }
        }
    } else if (icon == "launcher" || icon == "missile") {
        // A missile.
        QPainterPath m;
        m.moveTo(50, 8);
        m.cubicTo(64, 22, 64, 40, 62, 70);
        m.lineTo(38, 70);
        m.cubicTo(36, 40, 36, 22, 50, 8);
        p.setBrush(c);
        p.drawPath(m);
        p.drawLine(QPointF(38, 70), QPointF(26, 90));
        p.drawLine(QPointF(62, 70), QPointF(74, 90));
        if (icon == "launcher")
            p.drawRect(QRectF(20, 84, 60, 8));
    } else if (icon == "shield") {
        QPainterPath s;
        s.moveTo(50, 10);
        s.lineTo(84, 22);
        s.cubicTo(84, 58, 70, 78, 50, 92);
        s.cubicTo(30, 78, 16, 58, 16, 22);
        s.closeSubpath();
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 110));
        p.drawPath(s);
    } else if (icon == "armor") {
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 140));
        p.drawRoundedRect(QRectF(16, 20, 68, 60), 8, 8);
        p.setBrush(light);
        p.setPen(Qt::NoPen);
        for (QPointF d : {QPointF(28, 32), QPointF(72, 32), QPointF(28, 68), QPointF(72, 68)})
            p.drawEllipse(d, 5, 5);
    } else if (icon == "capacitor" || icon == "charge") {
        // A lightning bolt.
        QPainterPath b;
        b.moveTo(58, 6);
        b.lineTo(24, 56);
        b.lineTo(48, 56);
        b.lineTo(40, 94);
        b.lineTo(78, 40);
        b.lineTo(54, 40);
        b.closeSubpath();
        p.setBrush(c);
        p.drawPath(b);
    } else if (icon == "engineering") {
        // A gear.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        QPainterPath g;
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            const double radius = i % 2 == 0 ? 40 : 30;
            const QPointF pt(50 + radius * std::cos(a), 50 + radius * std::sin(a));
            if (i == 0)
                g.moveTo(pt);
            else
                g.lineTo(pt);
        }
        g.closeSubpath();
        p.drawPath(g);
        p.setBrush(QColor(0x1c, 0x20, 0x28));
        p.drawEllipse(QPointF(50, 50), 12, 12);
    } else if (icon == "propulsion") {
        for (int i = 0; i < 3; ++i) {
            const double y = 20 + i * 22;
            p.drawPolyline(QPolygonF({QPointF(22, y + 22), QPointF(50, y), QPointF(78, y + 22)}));
        }
    } else if (icon == "electronics" || icon == "ewar") {
        p.setBrush(c);
        p.drawEllipse(QPointF(24, 76), 8, 8);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-6, 46, 60, 60), 0, 90 * 16);
        p.drawArc(QRectF(-30, 22, 108, 108), 0, 90 * 16);
        if (icon == "ewar")
            p.drawPolyline(QPolygonF({QPointF(56, 12), QPointF(70, 26), QPointF(80, 12), QPointF(94, 26)}));
    } else if (icon == "mining") {
        QPolygonF crystal({QPointF(50, 8), QPointF(80, 40), QPointF(50, 92), QPointF(20, 40)});
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        p.drawPolygon(crystal);
        p.drawLine(QPointF(20, 40), QPointF(80, 40));
    } else if (icon == "ammo") {
        QPainterPath shell;
        shell.moveTo(50, 8);
        shell.cubicTo(66, 20, 66, 34, 66, 40);
        shell.lineTo(66, 90);
        shell.lineTo(34, 90);
        shell.lineTo(34, 40);
        shell.cubicTo(34, 34, 34, 20, 50, 8);
        p.setBrush(c);
        p.drawPath(shell);
    } else if (icon == "drone") {
        // A small craft: a round body with four arms.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        for (QPointF d : {QPointF(22, 22), QPointF(78, 22), QPointF(22, 78), QPointF(78, 78)}) {
            p.drawLine(QPointF(50, 50), d);
            p.drawEllipse(d, 9, 9);
        }
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 50), 16, 16);
    } else if (icon == "crystal") {
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 170));
        p.drawPolygon(QPolygonF({QPointF(50, 6), QPointF(86, 50), QPointF(50, 94), QPointF(14, 50)}));
    } else if (icon == "heatsink" || icon == "gyrostabilizer" || icon == "magstab" || icon == "ballistic" ||
               icon == "entropic") {
        // A weapon upgrade: a chip with the weapon's colour and an arrow up.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 120));
        p.drawRoundedRect(QRectF(18, 30, 64, 52), 8, 8);
        for (double x : {30.0, 50.0, 70.0}) {
            p.drawLine(QPointF(x, 82), QPointF(x, 92));
            p.drawLine(QPointF(x, 20), QPointF(x, 30));
        }
        p.setPen(Stroke(QColor(0xff, 0xf4, 0xd0), 8));
        p.drawLine(QPointF(50, 72), QPointF(50, 42));
        p.drawPolyline(QPolygonF({QPointF(38, 52), QPointF(50, 40), QPointF(62, 52)}));
    } else if (icon == "tracking") {
        // Cross hairs.
        p.drawEllipse(QPointF(50, 50), 30, 30);
        p.drawEllipse(QPointF(50, 50), 10, 10);
        for (auto [a, b] : {std::pair{QPointF(50, 8), QPointF(50, 30)}, std::pair{QPointF(50, 70), QPointF(50, 92)},
                            std::pair{QPointF(8, 50), QPointF(30, 50)}, std::pair{QPointF(70, 50), QPointF(92, 50)}})
            p.drawLine(a, b);
    } else if (icon == "droneupgrade") {
        // A drone with a plus.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        for (QPointF d : {QPointF(20, 30), QPointF(60, 30), QPointF(20, 70), QPointF(60, 70)}) {
            p.drawLine(QPointF(40, 50), d);
            p.drawEllipse(d, 7, 7);
        }
        p.setBrush(c);
        p.drawEllipse(QPointF(40, 50), 12, 12);
        p.setPen(Stroke(QColor(0xff, 0xf4, 0xd0), 8));
        p.drawLine(QPointF(82, 30), QPointF(82, 58));
        p.drawLine(QPointF(68, 44), QPointF(96, 44));
    } else if (icon == "cloak") {
        // An eye, struck through.
        QPainterPath eye;
        eye.moveTo(10, 50);
        eye.cubicTo(30, 20, 70, 20, 90, 50);
        eye.cubicTo(70, 80, 30, 80, 10, 50);
        p.drawPath(eye);
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 50), 11, 11);
        p.drawLine(QPointF(18, 84), QPointF(82, 16));
    } else if (icon == "command") {
        // A flag.
        p.drawLine(QPointF(26, 10), QPointF(26, 92));
        QPainterPath flag;
        flag.moveTo(26, 14);
        flag.cubicTo(50, 4, 60, 30, 84, 18);
        flag.lineTo(84, 52);
        flag.cubicTo(60, 64, 50, 38, 26, 48);
        flag.closeSubpath();
        p.setBrush(c);
        p.drawPath(flag);
    } else if (icon == "rig") {
        // A wrench.
        p.setPen(Stroke(light, 12));
        p.drawLine(QPointF(30, 72), QPointF(66, 36));
        p.setPen(Stroke(light, 7));
        p.drawArc(QRectF(56, 12, 32, 32), -60 * 16, 300 * 16);
    } else if (icon == "neutralizer") {
        // A bolt leaving a ring.
        p.drawEllipse(QPointF(34, 60), 22, 22);
        QPainterPath b;
        b.moveTo(74, 6);
        b.lineTo(52, 44);
        b.lineTo(68, 44);
        b.lineTo(58, 78);
        b.lineTo(90, 34);
        b.lineTo(74, 34);
        b.closeSubpath();
        p.setBrush(c);
        p.drawPath(b);
    } else if (icon == "smartbomb") {
        // A burst.
        QPainterPath star;
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            const double radius = i % 2 == 0 ? 42 : 20;
            const QPointF pt(50 + radius * std::cos(a), 50 + radius * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setBrush(c);
        p.drawPath(star);
    } else if (icon == "module") {
        // A module of no kind of its own: a chip.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 120));
        p.drawRoundedRect(QRectF(22, 22, 56, 56), 8, 8);
        for (double v : {34.0, 50.0, 66.0}) {
            p.drawLine(QPointF(v, 8), QPointF(v, 22));
            p.drawLine(QPointF(v, 78), QPointF(v, 92));
            p.drawLine(QPointF(8, v), QPointF(22, v));
            p.drawLine(QPointF(78, v), QPointF(92, v));
        }
    } else {
        // Not a kind the book knows: a question mark.
        QFont f = p.font();
        f.setPixelSize(70);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, "?");
    }
    p.restore();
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

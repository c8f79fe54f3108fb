// The glyphs of the picture book: a dark tile with a coloured rim for each kind of item, and the
// kind's drawing in it, all in the unit square of 100 scaled to where they go.

#include "ui/glyphs.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>

namespace kh {

namespace {

// A closed outline through the points.
QPainterPath Outline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    // QPolygonF is built from a QList, hence the conversion. The polygon is added as an open line,
    // and closing it joins the last point to the first so that the pen draws that edge too.
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A star of eight points round the centre (a gear with a short inner radius, a burst with a long one).
QPainterPath Star(double outer, double inner)
{
    QPainterPath path;
    // Sixteen corners make eight points: even steps lie on the outer radius and odd ones on the
    // inner.
    for (int i = 0; i < 16; ++i) {
        // Each step is 22.5 degrees, starting at the right. Star(40, 30) begins at (90, 50) and
        // goes on to about (77.7, 61.5), clockwise on screen because y grows downwards.
        const double a = i * M_PI / 8;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF pt(50 + radius * std::cos(a), 50 + radius * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

} // namespace

// The icon kinds the book draws, each with its colour.
const QHash<QString, QColor>& IconColours()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // keys have to match the strings tested in Glyph: a key without a branch there would be drawn
    // as a question mark, and a branch without a key would get the fallback colour.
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
    // An unknown kind gets the same grey as "module".
    return IconColours().value(icon, QColor(0x8a, 0x94, 0xa6));
}

// A dark rounded tile with a coloured rim: it reads the same on light and dark desktops.
void Tile(QPainter& p, const QRectF& r, const QColor& accent, qreal rim)
{
    // The gradient runs from the top edge to the bottom edge of this tile, so the shading fits
    // whatever its size.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x3a, 0x40, 0x4c));
    g.setColorAt(1, QColor(0x1c, 0x20, 0x28));
    p.setPen(QPen(accent, rim));
    p.setBrush(g);
    // The corners scale with the tile: a width of 48 gives a radius of 8.
    const qreal radius = r.width() / 6;
    // A pen is centred on its path, so the rectangle shrinks by half the rim on each side to keep
    // the whole rim within r. A rim of 2 moves each edge in by 1.
    p.drawRoundedRect(r.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), radius, radius);
}

QPen Stroke(const QColor& c, qreal width)
{
    // Round caps and joins keep the ends and corners of the lines soft. The width is in the
    // painter's units, so in a glyph it scales with the drawing: 7 becomes 2.24 pixels when the
    // 100 units span 32.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The glyph of a module or charge kind, drawn into the unit square scaled to `r`.
void Glyph(QPainter& p, const QString& icon, const QRectF& r)
{
    // The accent fills the shapes, and a lighter shade of it draws the lines, so that outlines
    // stand out from their own fill.
    const QColor c = Accent(icon);
    const QColor light = c.lighter(140);
    // Pairs with the restore at the end. The branches below must not return early, or the caller's
    // painter would keep the scale, pen and brush set here.
    p.save();
    p.translate(r.topLeft());
    // Coming after the translation, this maps (0, 0) to the top left corner of r and (100, 100) to
    // its bottom right. With r 32 wide and starting at x 10, x 50 lands on 26. A rectangle that is
    // not square stretches the drawing.
    p.scale(r.width() / 100.0, r.height() / 100.0);
    p.setPen(Stroke(light, 7));
    p.setBrush(Qt::NoBrush);
    // The kinds are compared exactly, including case. Each branch starts with the light pen and no
    // brush and changes them only as it needs.
    if (icon == "hybrid" || icon == "projectile" || icon == "laser" || icon == "weapon") {
        // A turret: a round mount and its barrels.
        p.setBrush(c);
        p.drawEllipse(QRectF(18, 48, 40, 40));
        p.setBrush(Qt::NoBrush);
        // The barrels tell the turrets apart: two side by side for a projectile, a short one with
        // a thin pale beam for a laser, and a single long one for the others, with two crossbars
        // if hybrid.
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
        // The outline ends at the nose where it began, so it needs no explicit closing.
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
        // An alpha of 110 out of 255 lets the tile show through the fill, while the outline stays
        // opaque.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 110));
        p.drawPath(s);
    } else if (icon == "armor") {
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 140));
        p.drawRoundedRect(QRectF(16, 20, 68, 60), 8, 8);
        p.setBrush(light);
        // The pen goes off only after the plate is drawn, because the plate needs its outline and
        // the rivets have none.
        p.setPen(Qt::NoPen);
        for (QPointF d : {QPointF(28, 32), QPointF(72, 32), QPointF(28, 68), QPointF(72, 68)})
            p.drawEllipse(d, 5, 5);
    } else if (icon == "capacitor" || icon == "charge") {
        // A lightning bolt.
        p.setBrush(c);
        // Both kinds share this bolt and differ only in colour.
        p.drawPath(Outline({{58, 6}, {24, 56}, {48, 56}, {40, 94}, {78, 40}, {54, 40}}));
    } else if (icon == "engineering") {
        // A gear.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        p.drawPath(Star(40, 30));
        // The same colour as the bottom of the tile's gradient, so that the hub looks like a hole
        // through the gear.
        p.setBrush(QColor(0x1c, 0x20, 0x28));
        p.drawEllipse(QPointF(50, 50), 12, 12);
    } else if (icon == "propulsion") {
        for (int i = 0; i < 3; ++i) {
            // The tips lie at y 20, 42 and 64. The arms of each chevron drop by 22, so they end
            // level with the tip of the next one.
            const double y = 20 + i * 22;
            p.drawPolyline(QPolygonF({QPointF(22, y + 22), QPointF(50, y), QPointF(78, y + 22)}));
        }
    } else if (icon == "electronics" || icon == "ewar") {
        p.setBrush(c);
        p.drawEllipse(QPointF(24, 76), 8, 8);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise, so
        // this is the quarter from right to top. Both rectangles are centred on the dot at (24,
        // 76), with radii 30 and 54; moving the dot means moving them too.
        p.drawArc(QRectF(-6, 46, 60, 60), 0, 90 * 16);
        p.drawArc(QRectF(-30, 22, 108, 108), 0, 90 * 16);
        if (icon == "ewar")
            p.drawPolyline(QPolygonF({QPointF(56, 12), QPointF(70, 26), QPointF(80, 12), QPointF(94, 26)}));
    } else if (icon == "mining") {
        QPolygonF crystal({QPointF(50, 8), QPointF(80, 40), QPointF(50, 92), QPointF(20, 40)});
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        p.drawPolygon(crystal);
        // A facet line across the widest part of the crystal.
        p.drawLine(QPointF(20, 40), QPointF(80, 40));
    } else if (icon == "ammo") {
        QPainterPath shell;
        shell.moveTo(50, 8);
        shell.cubicTo(66, 20, 66, 34, 66, 40);
        shell.lineTo(66, 90);
        shell.lineTo(34, 90);
        shell.lineTo(34, 40);
        // Back to the starting point at the tip, which closes the shell without a further call.
        shell.cubicTo(34, 34, 34, 20, 50, 8);
        p.setBrush(c);
        p.drawPath(shell);
    } else if (icon == "drone") {
        // A small craft: a round body with four arms.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        // The arms come first, so that the opaque body drawn afterwards covers the place where
        // they meet.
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
        // One drawing serves all five upgrades, and only the accent tells them apart. The pins
        // begin exactly at the edges of the chip, y 30 and y 82, so a change of its height has to
        // move them as well.
        p.drawRoundedRect(QRectF(18, 30, 64, 52), 8, 8);
        for (double x : {30.0, 50.0, 70.0}) {
            p.drawLine(QPointF(x, 82), QPointF(x, 92));
            p.drawLine(QPointF(x, 20), QPointF(x, 30));
        }
        // The arrow has a fixed pale colour instead of the accent, to stand out from the chip in
        // any of the five colours.
        p.setPen(Stroke(QColor(0xff, 0xf4, 0xd0), 8));
        p.drawLine(QPointF(50, 72), QPointF(50, 42));
        p.drawPolyline(QPolygonF({QPointF(38, 52), QPointF(50, 40), QPointF(62, 52)}));
    } else if (icon == "tracking") {
        // Cross hairs.
        p.drawEllipse(QPointF(50, 50), 30, 30);
        p.drawEllipse(QPointF(50, 50), 10, 10);
        // The hairs cross the outer ring and stop short of the inner one: the upper hair ends at y
        // 30, between the rings' top edges at 20 and 40.
        for (auto [a, b] : {std::pair{QPointF(50, 8), QPointF(50, 30)}, std::pair{QPointF(50, 70), QPointF(50, 92)},
                            std::pair{QPointF(8, 50), QPointF(30, 50)}, std::pair{QPointF(70, 50), QPointF(92, 50)}})
            p.drawLine(a, b);
    } else if (icon == "droneupgrade") {
        // A drone with a plus.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
        // The craft is centred on x 40 instead of 50, which leaves room on the right for the plus
        // centred on (82, 44).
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
        // Set after the eye's outline, so that the outline stays empty and only the pupil is
        // filled.
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 50), 11, 11);
        p.drawLine(QPointF(18, 84), QPointF(82, 16));
    } else if (icon == "command") {
        // A flag.
        p.drawLine(QPointF(26, 10), QPointF(26, 92));
        QPainterPath flag;
        // The flag starts on the pole at x 26 and closes along it, from y 48 back up to y 14. The
        // two curves bend both ways to make it wave.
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
        // From -60 degrees through 300, the arc ends at 240 and leaves an opening of 60 degrees at
        // the bottom.
        p.drawArc(QRectF(56, 12, 32, 32), -60 * 16, 300 * 16);
    } else if (icon == "neutralizer") {
        // A bolt leaving a ring.
        p.drawEllipse(QPointF(34, 60), 22, 22);
        // The ring is already drawn and stays hollow, so this fills only the bolt.
        p.setBrush(c);
        p.drawPath(Outline({{74, 6}, {52, 44}, {68, 44}, {58, 78}, {90, 34}, {74, 34}}));
    } else if (icon == "smartbomb") {
        // A burst.
        p.setBrush(c);
        // An inner radius of less than half the outer one gives sharp spikes, where the gear's 40
        // and 30 give blunt teeth.
        p.drawPath(Star(42, 20));
    } else if (icon == "module") {
        // A module of no kind of its own: a chip.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 120));
        p.drawRoundedRect(QRectF(22, 22, 56, 56), 8, 8);
        // Each value places one pin on all four sides, twelve in all. The pins reach from the
        // chip's edges at 22 and 78 out to 8 and 92.
        for (double v : {34.0, 50.0, 66.0}) {
            p.drawLine(QPointF(v, 8), QPointF(v, 22));
            p.drawLine(QPointF(v, 78), QPointF(v, 92));
            p.drawLine(QPointF(8, v), QPointF(22, v));
            p.drawLine(QPointF(78, v), QPointF(92, v));
        }
    } else {
        // Not a kind the book knows: a question mark.
        QFont f = p.font();
        // The size is in units of the square, so the mark scales with the glyph: 70 comes out as
        // 22.4 pixels when r is 32 high.
        f.setPixelSize(70);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, "?");
    }
    // Gives the caller back its transform, pen, brush and font, whichever branch ran.
    p.restore();
}

} // namespace kh

#pragma once

// The drawing the picture book does for items of a kind: its tile and its glyph.

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

namespace kh {

// The icon kinds drawn, each with its colour.
const QHash<QString, QColor>& IconColours();
// The colour of a kind (a neutral one for a kind not drawn).
QColor Accent(const QString& icon);
// A dark rounded tile with a coloured rim: it reads the same on light and dark desktops.
void Tile(QPainter& p, const QRectF& r, const QColor& accent, qreal rim);
QPen Stroke(const QColor& c, qreal width);
// The glyph of a module or charge kind, drawn into the unit square scaled to `r`.
void Glyph(QPainter& p, const QString& icon, const QRectF& r);

} // namespace kh

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Bevel.h"

#include <QPainter>
#include <QWidget>

// Builds a bevel as concentric one-pixel rings just outside a rectangle, working outwards, and
// paints them. The geometry is computed apart from the painting, so the lines can be had without a
// painter. Light and dark sides swap between the raised and the sunken style.
QList<BevelLine> BevelLines(const QRect& control, const QString& style, int width) {
    constexpr quint32 darkGrey = 0x808080u;
    constexpr quint32 white = 0xFFFFFFu;
    constexpr quint32 black = 0x000000u;

    width = qBound(1, width, 8);
    const bool raised = style.compare(QLatin1String("raised"), Qt::CaseInsensitive) == 0;
    // Only "sunken" is asked for; any other style draws as sunken.
    const quint32 topLeft = raised ? white : darkGrey;
    const quint32 bottomRight = raised ? darkGrey : white;

    const int x = control.x();
    const int y = control.y();
    const int w = control.width();
    const int h = control.height();

    QList<BevelLine> lines;
    auto ring = [&](int distance, quint32 a, quint32 b) {
        const int x0 = x - distance;
        const int y0 = y - distance;
        // The end points are themselves painted, hence the -1. A control at x 10, 100 wide, covers
        // columns 10 to 109; its first ring runs from 9 to 9 + 101 = 110.
        const int dx = w + 2 * distance - 1;
        const int dy = h + 2 * distance - 1;
        lines.append({QPoint(x0, y0), QPoint(x0 + dx, y0), a});
        lines.append({QPoint(x0 + dx, y0), QPoint(x0 + dx, y0 + dy), b});
        lines.append({QPoint(x0 + dx, y0 + dy), QPoint(x0, y0 + dy), b});
        lines.append({QPoint(x0, y0 + dy), QPoint(x0, y0), a});
    };
    for (int i = 1; i <= width; ++i)
        ring(i, topLeft, bottomRight);
    // Widths above 2 get an extra black outline, so a width of 3 reaches 4 pixels beyond the
    // control.
    if (width > 2)
        ring(width + 1, black, black);
    return lines;
}

void Draw3DBorder(QPainter& painter, QWidget* control, const QString& style, int width) {
    if (!control)
        return;
    painter.save();
    // Pixels of the parent, one-pixel lines, no smoothing: the frame must land on
    // exact pixel rows and columns.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const BevelLine& line : BevelLines(control->geometry(), style, width)) {
        QPen pen{QColor::fromRgb(line.colour)};
        pen.setWidth(1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(line.from, line.to);
    }
    painter.restore();
}

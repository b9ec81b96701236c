// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Paints the chiselled 3-D frame just outside a control, on its parent's surface.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// The one-pixel lines of a 3-D bevel around a control's rectangle (in the
// parent's pixels), in drawing order.
struct BevelLine {
    QPoint from;
    QPoint to;
    quint32 colour; // 0xRRGGBB
};
QList<BevelLine> BevelLines(const QRect& control, const QString& style, int width);

// Draws the bevel of control (its geometry in the parent's pixels) with the
// painter, which paints the control's parent. The painter's state is the same
// afterwards as before.
void Draw3DBorder(QPainter& painter, QWidget* control, const QString& style, int width);

#include "platform/gui/Bevel.h"

#include "modules/WinUtil.h"

#include <QPainter>
#include <QWidget>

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

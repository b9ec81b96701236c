#pragma once

// Paints the chiselled 3-D frame just outside a control, on its parent's surface.

#include <QString>

class QPainter;
class QWidget;

// Draws the bevel of control (its geometry in the parent's pixels) with the
// painter, which paints the control's parent. The painter's state is the same
// afterwards as before.
void Draw3DBorder(QPainter& painter, QWidget* control, const QString& style, int width);

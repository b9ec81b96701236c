#pragma once

// The platform's default sans-serif font at a point size of the design.

#include <QApplication>
#include <QFont>

inline QFont DesignFont(qreal points, bool bold = false) {
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

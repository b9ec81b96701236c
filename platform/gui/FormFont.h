// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The platform's default sans-serif font at one of the windows' point sizes.

#include <QApplication>
#include <QFont>

inline QFont FormFont(qreal points, bool bold = false) {
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

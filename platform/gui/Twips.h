// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows' positions and sizes are given in twips; 15 twips make one pixel at 96 dpi.

#include <QRect>
#include <QtMath>

constexpr int kTwipsPerPixel = 15;

inline int Twips(int twips) {
    return qRound(twips / double(kTwipsPerPixel));
}
inline QRect TwipRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

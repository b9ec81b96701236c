// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the windows share of their look: the program title, the blue of their
// captions and step numbers, and the default point size of their text (8.25
// point, bold), drawn with FormFont.

#include "platform/ProgramTitle.h"
#include "platform/gui/FormFont.h"

#include <QColor>

inline const QColor kCaptionBlue(0, 0, 255);
inline constexpr qreal kDefaultPointSize = 8.25;

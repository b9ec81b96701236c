// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names of the work files in the program's directory (the path caption
// and the joining of paths are in modules/Paths.h).

#include <QString>

inline const QString kSettingsFile = QStringLiteral("mordane.INI");
inline const QString kTempList = QStringLiteral("temp.lst");
inline const QString kTempText = QStringLiteral("temp.txt");
inline const QString kCommentBat = QStringLiteral("comment.bat");

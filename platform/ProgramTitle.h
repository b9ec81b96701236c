// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's title: the main window's caption and that of every message box
// without a title of its own.
inline const QString kProgramTitle = QStringLiteral("MORDANE");

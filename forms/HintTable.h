// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hint line's texts for the main window, from a control's objectName to the
// text shown when the mouse moves over it. An empty text empties the line;
// controls not in the table leave the line as it is.

#include <QList>
#include <QString>
#include <optional>

struct HintEntry {
    QString control; // objectName
    QString text;
};

const QList<HintEntry>& MainWindowHints();
std::optional<QString> MainWindowHint(const QString& control);

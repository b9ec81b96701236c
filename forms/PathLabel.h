// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The path labels of the panels and of the PKZIP directory dialog: the
// shortened path caption as text, the whole path as tool tip, so a name the
// label had to cut can still be read.

#include <QString>

class QLabel;

void ShowPathCaption(QLabel* label, const QString& path);
// Empties the label, tool tip included.
void ClearPathCaption(QLabel* label);

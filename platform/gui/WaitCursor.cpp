// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WaitCursor.h"

#include <QApplication>

// Pushes a wait cursor only while Qt's override stack is empty; the way back empties the whole
// stack.
void ShowHourglass() {
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ShowDefaultPointer() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

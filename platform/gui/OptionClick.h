// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Click event of an option button, whichever way it is selected: by the
// mouse, the keyboard (arrows, Space), the program (setChecked) or assistive
// technology (whose Toggle action calls toggle(), which emits no clicked). It
// runs when the button becomes selected, and also when an already selected
// button is clicked again, as a mouse click on it always reported. Check boxes
// need no helper: connect their handlers to toggled.

#include <QObject>
#include <functional>

class QAbstractButton;

void OnOptionClick(QAbstractButton* option, QObject* context, const std::function<void()>& handler);

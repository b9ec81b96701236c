// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Enter on a window's button that has the focus presses it, as Space does.
// A main window's or a plain window's buttons ignore Enter, and in a dialog a
// button that is not auto-default passes it on to the default button.

class QWidget;

// Gives every push button and picture button that window holds now this behaviour.
void EnterPressesButtons(QWidget* window);

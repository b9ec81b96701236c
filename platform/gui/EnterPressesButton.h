#pragma once

// Enter on a window's button that has the focus presses it, as Space does.
// Dialogs do this for their own buttons; a main window's buttons ignore Enter.

class QWidget;

// Gives every push button and picture button that window holds now this behaviour.
void EnterPressesButtons(QWidget* window);

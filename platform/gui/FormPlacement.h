#pragma once

// Places a dialog in the middle of the screen it is on.

class QWidget;

// Moves a form in the normal state to the middle of its screen's available
// area, keeping its size; a minimised or maximised form stays where it is.
void CenterForm(QWidget* form);

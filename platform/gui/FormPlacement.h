// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Places a dialog in the middle of the screen it is on.

#include <QPoint>
#include <QSize>
#include <optional>

class QWidget;

// Where CenterForm puts a form, in twips; nothing when the form is not in the
// normal (restored) state.
std::optional<QPoint> CenterFormPosition(QSize screenTwips, QSize formTwips, bool normalState);

// Moves a form in the normal state to the middle of its screen's available
// area, keeping its size; a minimised or maximised form stays where it is.
void CenterForm(QWidget* form);

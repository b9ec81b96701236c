// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program's lists share for the keyboard: a selection change made by
// a key counts as a click, and Enter stays in the list.

#include <QList>
#include <QSet>

class QKeyEvent;
class QListWidget;

// The rows selected now.
QSet<int> SelectedRows(const QListWidget* list);

// The rows a key clicked, in row order: those it selected, or when it selected
// none, those it deselected.
QList<int> ChangedRows(const QSet<int>& before, const QSet<int>& after);

// True for Enter and Return: a list takes them, so that they never press a
// dialog's default button.
bool IsEnterKey(const QKeyEvent* event);

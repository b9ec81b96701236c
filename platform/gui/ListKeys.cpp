// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ListKeys.h"

#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>

QSet<int> SelectedRows(const QListWidget* list) {
    QSet<int> rows;
    const QList<QListWidgetItem*> items = list->selectedItems();
    for (const QListWidgetItem* item : items)
        rows.insert(list->row(item));
    return rows;
}

QList<int> ChangedRows(const QSet<int>& before, const QSet<int>& after) {
    // A key that selects one entry in place of another stands for one click on
    // the new entry; only a key that deselects alone (Space) clicks what it left.
    QList<int> rows;
    for (int r : after)
        if (!before.contains(r))
            rows.append(r);
    if (rows.isEmpty())
        for (int r : before)
            if (!after.contains(r))
                rows.append(r);
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

/*
 * Fills and empties a list whose selection signal speaks only for changes from outside. The
 * constructor's lambda hears the selection model and passes a change on only while quiet is false.
 * appendLines and clear raise that flag around their own work.
 */
#include "platform/gui/ContentsListBox.h"

#include <QItemSelectionModel>

ContentsListBox::ContentsListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    // Every line has the one height of the font: the view lays out a long
    // listing without measuring each line.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet)
            emit selectionToggled();
    });
}

QString ContentsListBox::damagedMark() {
    return QStringLiteral("   damaged");
}

QString ContentsListBox::damagedTip() {
    return QStringLiteral("Damaged: the archive ends inside this file or its end was not found, so it "
                          "cannot be extracted.");
}

void ContentsListBox::appendLines(const QStringList& lines, const QList<qsizetype>& damaged) {
    if (lines.isEmpty())
        return;
    // The earlier state is put back at the end, so a caller that had already suspended updates
    // keeps them suspended.
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    quiet = true;
    // Indexes in damaged count within lines, so the rows already present are added: with 10 rows
    // there, index 2 is row 12.
    const int first = count();
    addItems(lines);
    for (const qsizetype line : damaged) {
        QListWidgetItem* entry = item(first + int(line));
        if (!entry)
            continue;
        entry->setText(entry->text() + damagedMark());
        entry->setFlags(entry->flags() & ~Qt::ItemIsSelectable);
        // The item stays enabled, so the view would not grey it by itself.
        entry->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        entry->setToolTip(damagedTip());
        entry->setData(Qt::AccessibleDescriptionRole, damagedTip());
    }
    quiet = false;
    setUpdatesEnabled(wasEnabled);
}

void ContentsListBox::clear() {
    quiet = true;
    QListWidget::clear();
    quiet = false;
}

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

void ContentsListBox::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    quiet = true;
    addItems(lines);
    quiet = false;
    setUpdatesEnabled(wasEnabled);
}

void ContentsListBox::clear() {
    quiet = true;
    QListWidget::clear();
    quiet = false;
}

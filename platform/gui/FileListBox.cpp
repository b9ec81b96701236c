// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/FileListBox.h"

#include "platform/FileSystem.h"
#include "platform/gui/ListKeys.h"

#include <QDir>
#include <QKeyEvent>

FileListBox::FileListBox(bool multiSelect, QWidget* parent, const QString& startDir)
    : QListWidget(parent), dirPath(startDir) {
    // MultiSelection: a click toggles its entry and leaves the others as they are.
    setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // Filled before the connection below; filling emits no click in any case.
    refresh();
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { emit fileClicked(); });
}

QString FileListBox::path() const {
    return dirPath;
}

void FileListBox::setPath(const QString& path) {
    // Made absolute and cleaned, so a later change of the working directory does not alter what is
    // listed: "a/../b" under /home becomes /home/b.
    dirPath = QDir::cleanPath(QDir(path).absolutePath());
    refresh();
}

QString FileListBox::pattern() const {
    return filePattern;
}

void FileListBox::setPattern(const QString& pattern) {
    filePattern = pattern;
    refresh();
}

void FileListBox::refresh() {
    // The selection and the current entry go with the old items, even when the same names come
    // back.
    clear();
    addItems(ListFiles(dirPath, filePattern));
}

QString FileListBox::currentFileName() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->text() : QString();
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    // The base class decides what a key selects, so the rows are compared before and after it.
    // Select-all on four rows with 1 and 2 selected reports rows 0 and 3.
    const QSet<int> before = SelectedRows(this);
    QListWidget::keyPressEvent(event);
    if (IsEnterKey(event)) {
        event->accept();
        return;
    }
    const QList<int> changed = ChangedRows(before, SelectedRows(this));
    // The entry the key ended on stays current once its clicks are reported.
    const int landed = currentRow();
    for (int row : changed) {
        // A slot of fileClicked may refresh the list, so the row is looked up anew each time.
        if (!item(row))
            continue;
        // NoUpdate moves the current entry without altering the selection being reported.
        if (changed.size() > 1)
            setCurrentRow(row, QItemSelectionModel::NoUpdate);
        emit fileClicked();
    }
    if (changed.size() > 1 && item(landed))
        setCurrentRow(landed, QItemSelectionModel::NoUpdate);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/DriveListBox.h"

#include "platform/Volumes.h"
#include "platform/gui/ListKeys.h"

#include <QDir>
#include <QKeyEvent>
#include <QSignalBlocker>

DriveListBox::DriveListBox(QWidget* parent, const QString& startDir) : QComboBox(parent) {
    fill(startDir);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit driveChanged();
    });
}

QString DriveListBox::drive() const {
    return currentData().toString();
}

void DriveListBox::setDrive(const QString& path) {
    const int index = findData(VolumeOf(path));
    if (index >= 0)
        setCurrentIndex(index);
}

void DriveListBox::refresh() {
    fill(QDir::currentPath());
}

void DriveListBox::fill(const QString& dirWhenEmpty) {
    const QSignalBlocker quiet(this);
    // One reading of the mount table serves both the list and the choice.
    const QList<Volume> volumes = ListVolumes();
    const QString chosen = count() > 0 ? drive() : VolumeOf(dirWhenEmpty, volumes);
    clear();
    for (const Volume& v : volumes)
        addItem(v.label, v.root);
    const int index = findData(chosen);
    setCurrentIndex(index >= 0 ? index : 0);
}

void DriveListBox::keyPressEvent(QKeyEvent* event) {
    QComboBox::keyPressEvent(event);
    // Enter belongs to the list: it never presses a dialog's default button.
    if (IsEnterKey(event))
        event->accept();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drive list: the mounted volumes that hold files. Choosing an entry (by the
// user or setDrive) emits driveChanged, as a drive list's Change event.

#include <QComboBox>
#include <QDir>

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    // startDir: the directory whose volume is chosen first.
    explicit DriveListBox(QWidget* parent = nullptr, const QString& startDir = QDir::currentPath());
    QString drive() const; // root of the chosen volume
    // Chooses the volume that holds path (the "first character" of a drive path).
    void setDrive(const QString& path);
    void refresh();

signals:
    void driveChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const QString& dirWhenEmpty);
};

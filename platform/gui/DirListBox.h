// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The classic directory list: the path's ancestors, then its subdirectories.
// A double click opens a directory (pathChanged, its Change event); a single
// click is its Click event (dirClicked). Moving to another entry with the keys
// counts as that click; Enter opens the entry and presses no dialog button.

#include "platform/DirectoryCheck.h"

#include <QDir>
#include <QListWidget>

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    // startDir: the directory it shows first.
    explicit DirListBox(QWidget* parent = nullptr, const QString& startDir = QDir::currentPath());
    QString path() const;
    // Moves to path; emits pathChanged when it changed. Fails without moving when the
    // directory can't be read.
    PathError setPath(const QString& path);
    void refresh();

signals:
    void pathChanged();
    void dirClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The folder pictures come from the style, whose first look-up searches the
    // icon theme; a list that is not shown yet gets them when it is shown.
    void applyIcons();
    QString current;
    bool iconsApplied = false;
};

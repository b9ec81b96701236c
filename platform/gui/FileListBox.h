// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file list with a pattern. In multi-selection mode a click toggles an
// entry; every click (selecting or deselecting) emits fileClicked. A selection
// change made with the keyboard (Space, the arrows, typing a name's first
// letters, select-all) counts as the click it stands for: fileClicked follows
// once for every entry whose selection it changed, with that entry current.
// Enter opens nothing here and is kept from pressing a dialog's default button.

#include <QDir>
#include <QListWidget>

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    // startDir: the directory it lists first.
    explicit FileListBox(bool multiSelect, QWidget* parent = nullptr,
                         const QString& startDir = QDir::currentPath());
    QString path() const;
    void setPath(const QString& path); // re-reads the list
    QString pattern() const;
    void setPattern(const QString& pattern); // re-reads the list
    void refresh();
    QString currentFileName() const; // the entry last clicked

signals:
    void fileClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString dirPath;
    QString filePattern = QStringLiteral("*.*");
};

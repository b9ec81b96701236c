#pragma once

// The file list with a pattern. In multi-selection mode a click toggles an
// entry; every click (selecting or deselecting) emits fileClicked.

#include <QListWidget>

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(bool multiSelect, QWidget* parent = nullptr);
    QString path() const;
    void setPath(const QString& path); // re-reads the list
    QString pattern() const;
    void setPattern(const QString& pattern); // re-reads the list
    void refresh();
    QString currentFileName() const; // the entry last clicked

signals:
    void fileClicked();

private:
    QString dirPath;
    QString filePattern = QStringLiteral("*.*");
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's help viewer: one window showing the help document that ships in
// the program's directory, with links between its pages, Back and Forward, and
// a search box. WinHelp opens (or raises) it.

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

inline constexpr int HELP_INDEX = 3;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows file (a path; relative to the current directory) at its index page.
    // A file that can't be read is reported in the window itself.
    void showIndex(const QString& file);
    // Finds text from the current place on, forward or backward, starting over
    // at the other end when it runs out; false when the document has no match.
    bool find(const QString& text, bool backward = false);

    QTextBrowser* browser = nullptr;
    QLineEdit* searchBox = nullptr;
    QPushButton* findNext = nullptr;
    QPushButton* findPrevious = nullptr;
    QPushButton* contents = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    QLabel* searchState = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString file;
};

// The help window of this program, created on first use. The result of the old
// call was never looked at; this one answers the window (null for an unknown command).
HelpWindow* WinHelp(QWidget* owner, const QString& file, int command, int data);

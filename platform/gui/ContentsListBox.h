#pragma once

// The contents view: an archive's listing lines, many selections, a click
// toggling its line. On the keyboard the arrows move and Space toggles the line
// at the cursor, as in any multi-selection list. Every change of the selection
// that the program did not make itself (mouse, keyboard, assistive technology)
// is reported as selectionToggled, the list's Click event.

#include <QListWidget>

class ContentsListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ContentsListBox(QWidget* parent = nullptr);

    // Appends lines in one step, with the updates suspended: a long listing
    // costs one layout and one repaint, never one a line. The lines at the
    // indexes in damaged (of lines) stand for members that cannot be extracted:
    // they say so, are greyed and cannot be selected.
    void appendLines(const QStringList& lines, const QList<qsizetype>& damaged = {});
    // What a damaged member's line ends with, and its tooltip.
    static QString damagedMark();
    static QString damagedTip();
    // Empties the list without reporting a selection change.
    void clear();

signals:
    void selectionToggled();

private:
    bool quiet = false;
};

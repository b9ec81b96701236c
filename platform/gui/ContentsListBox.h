#pragma once

// The contents view: an archive's listing lines, many selections, a click
// toggling its line. On the keyboard the arrows move and Space toggles the line
// at the cursor, as in any multi-selection list. Every change of the selection
// that the program did not make itself (mouse, keyboard, assistive technology)
// is reported as selectionToggled, the list's Click event. A line's tool tip is
// its member's full name, so a name cut short in the view can still be read;
// the line's own text (what a screen reader reads) stays the whole line.

#include "platform/gui/TabStopDelegate.h"

#include <QList>
#include <QListWidget>
#include <QStringList>

class ContentsListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ContentsListBox(QWidget* parent = nullptr);

    // Appends lines in one step, with the updates suspended: a long listing
    // costs one layout and one repaint, never one a line. fullNames: each line's
    // full name, for its tool tip; a line without one shows its own first field.
    void appendLines(const QStringList& lines, const QStringList& fullNames = {});
    // Empties the list without reporting a selection change.
    void clear();

    // The tool tip of a line: its full name, control characters shown as marks.
    QString toolTipOf(int row) const;
    // The fields of a line as the view paints them now, each with its place.
    QList<TabStopDelegate::Field> shownFields(int row) const;

    // The stops of the listing's columns (pixels): where the size starts, and
    // where the date starts at the least. The date moves on as far as the
    // widest size listed needs, for every line alike, and a view wider than its
    // lines gives the room to spare to the names.
    void setTabStops(const QList<int>& stops);

signals:
    void selectionToggled();

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void fitColumns();

    bool quiet = false;
    QStringList names; // at the lines' indexes; may be shorter than the list
    QList<int> leastStops;
    qsizetype widestSize = 0; // characters of the longest size field listed
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The contents view: an archive's listing lines, many selections, a click
// toggling its line. On the keyboard the arrows move and Space toggles the line
// at the cursor, as in any multi-selection list. Every change of the selection
// that the program did not make itself (mouse, keyboard, assistive technology)
// is reported as selectionToggled, the list's Click event. A line's tool tip is
// its member's full name, so a name cut short in the view can still be read;
// the line's own text (what a screen reader reads) stays the whole line.
//
// The lines are a model over the listing's compact entries (ListingModel),
// made when they are shown or read, so that a listing of a million members
// costs tens of megabytes, not hundreds. fullNames() is the same listing as
// full names, for the hidden list beside the view.

#include "platform/gui/TabStopDelegate.h"

#include <QList>
#include <QListView>

class FullNamesModel;
class ListingModel;
class ZipEntries;

class ContentsListBox : public QListView {
    Q_OBJECT
public:
    explicit ContentsListBox(QWidget* parent = nullptr);

    // Appends an archive's members in one step: a long listing costs one
    // layout and one repaint, never one a line.
    void appendEntries(const ZipEntries& entries);
    // Empties the list without reporting a selection change.
    void clear();

    int count() const;
    // The text of a line: the whole listing line.
    QString lineText(int row) const;
    int currentRow() const;
    // Where a line is in the viewport.
    QRect lineRect(int row) const;
    const ZipEntries& entries() const;
    // The listing's rows as full names (with ListingModel's roles).
    QAbstractItemModel* fullNames() const;

    // The tool tip of a line: its full name, control characters shown as marks,
    // and for a damaged member what is wrong with it.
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

    ListingModel* listing;
    FullNamesModel* names;
    bool quiet = false;
    QList<int> leastStops;
    qsizetype widestSize = 0; // characters of the longest size field listed
};

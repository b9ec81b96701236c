// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws list entries with their TAB-separated fields aligned at fixed stops
// (pixels from the left edge of the entry). A line has one field more than
// there are stops; the first (the name) is whatever stands before the line's
// last TABs, so a TAB inside a name never moves a column.

#include <QList>
#include <QStyledItemDelegate>

class TabStopDelegate : public QStyledItemDelegate {
public:
    struct Field {
        QString text;
        int x = 0; // from the left edge of the text
    };

    using QStyledItemDelegate::QStyledItemDelegate;
    void setTabStops(const QList<int>& pixels) { stops = pixels; }
    QList<int> tabStops() const { return stops; }
    // The width of a whole line at the stops (the last field at its widest). An
    // entry wider than that gives what it has to spare to the first field: the
    // stops move right by the difference. 0: the stops never move.
    void setLineWidth(int pixels) { lineWidth = pixels; }
    int lineWidthAtStops() const { return lineWidth; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // As wide as the painted fields at the fixed stops, so that a view that shows
    // them all offers no scrolling, and one that does not scrolls exactly to the
    // last field's end.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The fields of an entry as paint() draws them in option.rect, with places
    // from the left edge of the text.
    QList<Field> shownFields(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The fields of a line as they are painted in an entry `width` pixels wide
    // (0: no wider than the line), each with its place.
    QList<Field> layOut(const QString& text, const QFontMetrics& metrics, int width = 0) const;
    // The fields of a line as the stops split it: the first holds every TAB but
    // the last ones.
    QStringList fieldsOf(const QString& text) const;

    // Text with every control character (TAB, line breaks, DEL, ...) shown as a
    // visible mark of the same single place, so it can never break or move a line.
    static QString WithVisibleControls(const QString& text);

private:
    // Where an entry's text goes; the option's text already taken out.
    static QRect TextRect(const QStyleOptionViewItem& option);

    QList<int> stops;
    int lineWidth = 0;
};

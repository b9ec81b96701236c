#pragma once

// Draws list entries with their TAB-separated fields aligned at fixed stops
// (pixels from the left edge of the entry).

#include <QList>
#include <QStyledItemDelegate>

class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setTabStops(const QList<int>& pixels) { stops = pixels; }
    QList<int> tabStops() const { return stops; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // As wide as the painted fields, so that a view that shows them all offers
    // no scrolling, and one that does not scrolls exactly to the last field's end.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Field {
        QString text;
        int x = 0; // from the left edge of the text
    };
    // The fields of a line as they are painted, each with its place.
    QList<Field> layOut(const QString& text, const QFontMetrics& metrics) const;

private:
    QList<int> stops;
};

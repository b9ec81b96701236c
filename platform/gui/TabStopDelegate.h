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

private:
    QList<int> stops;
};

#include "platform/gui/TabStopDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // Each TAB-separated field starts at its stop and is cut short (with an
    // ellipsis) before the next one, so a long name never pushes the columns
    // after it out of line. Fields beyond the stops follow one blank apart.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QFontMetrics metrics(opt.font);
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QStringList fields = text.split(QLatin1Char('\t'));
    int x = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            x = i - 1 < stops.size() ? std::max(x, stops[i - 1]) : x + gap;
        QString field = fields[i];
        if (i < stops.size() && i + 1 < fields.size())
            field = metrics.elidedText(field, Qt::ElideRight, std::max(0, stops[i] - x - gap));
        const QRect cell(textRect.left() + x, textRect.top(),
                         std::max(0, textRect.right() - textRect.left() - x), textRect.height());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, field);
        x += metrics.horizontalAdvance(field);
    }
    painter->restore();
}

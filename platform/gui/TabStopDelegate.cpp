// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/TabStopDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The line as listed: the text the style would draw has its line breaks already changed.
    const QString text = index.data(Qt::DisplayRole).toString();
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect = TextRect(opt);
    const QFontMetrics metrics(opt.font);
    painter->save();
    painter->setFont(opt.font);
    // A line that cannot be chosen (a damaged member) is greyed as a disabled one.
    const bool choosable = (opt.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsSelectable);
    painter->setPen(
        opt.palette.color(choosable ? QPalette::Normal : QPalette::Disabled,
                          opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    for (const Field& field : layOut(text, metrics, textRect.width())) {
        const QRect cell(textRect.left() + field.x, textRect.top(),
                         std::max(0, textRect.right() - textRect.left() - field.x), textRect.height());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, field.text);
    }
    painter->restore();
}

QList<TabStopDelegate::Field> TabStopDelegate::shownFields(const QStyleOptionViewItem& option,
                                                           const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    opt.text.clear();
    return layOut(text, QFontMetrics(opt.font), TextRect(opt).width());
}

QRect TabStopDelegate::TextRect(const QStyleOptionViewItem& option) {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
}

QStringList TabStopDelegate::fieldsOf(const QString& text) const {
    QStringList fields = text.split(QLatin1Char('\t'));
    // A name may hold TABs of its own: the fields after it are the line's last ones.
    const qsizetype extra = fields.size() - (stops.size() + 1);
    if (!stops.isEmpty() && extra > 0) {
        const QString name = fields.mid(0, extra + 1).join(QLatin1Char('\t'));
        fields.remove(0, extra + 1);
        fields.prepend(name);
    }
    return fields;
}

QString TabStopDelegate::WithVisibleControls(const QString& text) {
    QString shown = text;
    for (QChar& c : shown) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            c = QChar(char16_t(0x2400 + code)); // the control pictures: a TAB shows as HT
        else if (code == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (c.category() == QChar::Other_Control || code == 0x2028 || code == 0x2029)
            c = QChar(char16_t(0xFFFD));
    }
    return shown;
}

QList<TabStopDelegate::Field> TabStopDelegate::layOut(const QString& text, const QFontMetrics& metrics,
                                                      int width) const {
    // Each field starts at its stop. Only the first (the name) is cut short
    // before the next stop, losing its middle, so that both ends of a long name
    // stay readable and it never pushes the columns after it out of line; a size
    // or a date cut short would be a wrong one, so a field that runs past its
    // stop moves the rest of its line on by a blank. Fields beyond the stops
    // follow one blank apart.
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    const int spare = lineWidth > 0 && width > lineWidth ? width - lineWidth : 0;
    const QStringList fields = fieldsOf(text);
    QList<Field> laidOut;
    int x = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            x = std::max(x + gap, i - 1 < stops.size() ? stops[i - 1] + spare : 0);
        QString field = WithVisibleControls(fields[i]);
        if (i == 0 && !stops.isEmpty() && fields.size() > 1)
            field = metrics.elidedText(field, Qt::ElideMiddle, std::max(0, stops[0] + spare - gap));
        laidOut.append({field, x});
        x += metrics.horizontalAdvance(field);
    }
    return laidOut;
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QSize standard = QStyledItemDelegate::sizeHint(option, index);
    // The standard width is that of the text with the toolkit's own tab width,
    // which is not where the fields stand; the margins around the text are kept.
    const QFontMetrics metrics(opt.font);
    opt.text = QStringLiteral(" ");
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margins = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget).width() -
                        metrics.horizontalAdvance(opt.text);
    const QList<Field> fields = layOut(text, metrics);
    const int width = fields.isEmpty() ? 0 : fields.last().x + metrics.horizontalAdvance(fields.last().text);
    return {margins + width, standard.height()};
}

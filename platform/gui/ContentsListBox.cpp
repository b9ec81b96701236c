#include "platform/gui/ContentsListBox.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QToolTip>

ContentsListBox::ContentsListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    // Every line has the one height of the font: the view lays out a long
    // listing without measuring each line.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet)
            emit selectionToggled();
    });
}

void ContentsListBox::appendLines(const QStringList& lines, const QStringList& fullNames) {
    if (lines.isEmpty())
        return;
    // The names line up with the lines: a line appended without one has none.
    while (names.size() < count())
        names.append(QString());
    names += fullNames.mid(0, lines.size());
    // The size is the field between a line's last two TABs.
    const qsizetype before = widestSize;
    for (const QString& line : lines) {
        const qsizetype last = line.lastIndexOf(QLatin1Char('\t'));
        const qsizetype previous = last > 0 ? line.lastIndexOf(QLatin1Char('\t'), last - 1) : -1;
        if (previous >= 0)
            widestSize = std::max(widestSize, last - previous - 1);
    }
    if (widestSize != before)
        fitColumns();
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    quiet = true;
    addItems(lines);
    quiet = false;
    setUpdatesEnabled(wasEnabled);
}

void ContentsListBox::clear() {
    quiet = true;
    QListWidget::clear();
    names.clear();
    widestSize = 0;
    fitColumns();
    quiet = false;
}

QString ContentsListBox::toolTipOf(int row) const {
    const QListWidgetItem* line = item(row);
    if (!line)
        return {};
    QString name = names.value(row);
    if (name.isEmpty()) {
        const auto* tabs = dynamic_cast<const TabStopDelegate*>(itemDelegate());
        name = tabs ? tabs->fieldsOf(line->text()).value(0) : line->text();
    }
    return TabStopDelegate::WithVisibleControls(name);
}

QList<TabStopDelegate::Field> ContentsListBox::shownFields(int row) const {
    const auto* tabs = dynamic_cast<const TabStopDelegate*>(itemDelegate());
    const QModelIndex index = model()->index(row, 0);
    if (!tabs || !index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return tabs->shownFields(option, index);
}

void ContentsListBox::setTabStops(const QList<int>& stops) {
    leastStops = stops;
    fitColumns();
}

void ContentsListBox::fitColumns() {
    auto* tabs = dynamic_cast<TabStopDelegate*>(itemDelegate());
    if (!tabs || leastStops.size() != 2)
        return;
    // Measured with the font's widest digit, so no size or date of that many
    // characters is wider than its column, however wide its own digits.
    const QFontMetrics metrics(font());
    QChar widest(u'0');
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest))
            widest = QChar(d);
    }
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    const int size = metrics.horizontalAdvance(QString(widestSize, widest));
    const int date = std::max(leastStops[1], leastStops[0] + size + blank);
    const int dateTime =
        metrics.horizontalAdvance(QStringLiteral("00/00/0000   00:00:00").replace(u'0', widest));
    tabs->setTabStops({leastStops[0], date});
    tabs->setLineWidth(date + dateTime);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

bool ContentsListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = indexAt(help->pos());
        if (at.isValid())
            QToolTip::showText(help->globalPos(), toolTipOf(at.row()), viewport(), visualRect(at));
        else
            QToolTip::hideText();
        return true;
    }
    return QListWidget::viewportEvent(event);
}

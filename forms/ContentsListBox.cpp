// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ContentsListBox.h"

#include "modules/FullNamesModel.h"
#include "modules/ListingModel.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QToolTip>

// Keeps an archive's listing in one ListingModel, shown as the view's lines and wrapped by
// FullNamesModel for the hidden list of names. appendEntries and clear change the rows and hold
// quiet meanwhile, so selection changes they cause are not reported. Both also keep widestSize,
// from which fitColumns works out the column stops for the TabStopDelegate that paints the lines.
// The columns are fitted only once that delegate is installed and setTabStops has given two stops.
ContentsListBox::ContentsListBox(QWidget* parent)
    : QListView(parent), listing(new ListingModel(this)), names(new FullNamesModel(this)) {
    names->setSourceModel(listing);
    setModel(listing);
    setSelectionMode(QAbstractItemView::MultiSelection);
    // Every line has the one height of the font: the view lays out a long
    // listing without measuring each line.
    setUniformItemSizes(true);
    // setModel gives the view a new selection model, so this connection must come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet)
            emit selectionToggled();
    });
}

void ContentsListBox::appendEntries(const ZipEntries& entries) {
    if (entries.isEmpty())
        return;
    // The size field is a blank and the digits.
    const qsizetype before = widestSize;
    // The width only grows until clear: a batch with 7-digit sizes makes it 8, and a later one
    // with 5 digits leaves it at 8 and needs no new fit.
    widestSize = std::max<qsizetype>(widestSize, entries.widestSizeDigits() + 1);
    if (widestSize != before)
        fitColumns();
    // The earlier state is put back, so a caller that had updates off keeps them off.
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    quiet = true;
    listing->append(entries);
    quiet = false;
    setUpdatesEnabled(wasEnabled);
}

void ContentsListBox::clear() {
    quiet = true;
    listing->clear();
    // Must be reset before fitColumns, or the emptied list would keep the old listing's date
    // column.
    widestSize = 0;
    fitColumns();
    quiet = false;
}

int ContentsListBox::count() const {
    return listing->rowCount();
}

QString ContentsListBox::lineText(int row) const {
    return listing->index(row, 0).data().toString();
}

int ContentsListBox::currentRow() const {
    return currentIndex().row();
}

QRect ContentsListBox::lineRect(int row) const {
    return visualRect(listing->index(row, 0));
}

const ZipEntries& ContentsListBox::entries() const {
    return listing->entries();
}

QAbstractItemModel* ContentsListBox::fullNames() const {
    return names;
}

QString ContentsListBox::toolTipOf(int row) const {
    // entries() is read directly here, without a model index to catch a bad row.
    if (row < 0 || row >= count())
        return {};
    const QString name = TabStopDelegate::WithVisibleControls(listing->entries().fullName(row));
    return listing->entries().isDamaged(row) ? name + QLatin1Char('\n') + ListingModel::DamagedTip() : name;
}

QList<TabStopDelegate::Field> ContentsListBox::shownFields(int row) const {
    const auto* tabs = dynamic_cast<const TabStopDelegate*>(itemDelegate());
    const QModelIndex index = listing->index(row, 0);
    if (!tabs || !index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The option describes the view as a whole; the line's own place has to be added.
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
    // With stops 100 and 180, a size 90 wide and a blank of 4, the date moves to 194; with a size
    // 60 wide it stays at 180.
    const int date = std::max(leastStops[1], leastStops[0] + size + blank);
    const int dateTime =
        metrics.horizontalAdvance(QStringLiteral("00/00/0000   00:00:00").replace(u'0', widest));
    tabs->setTabStops({leastStops[0], date});
    tabs->setLineWidth(date + dateTime);
    // The delegate's new stops do not reach the view by themselves, so layout and repaint are
    // asked for here.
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
        // Handled here, so the base class does not show a tip of its own.
        return true;
    }
    return QListView::viewportEvent(event);
}

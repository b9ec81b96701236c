// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/DirListBox.h"

#include "platform/FileSystem.h"
#include "platform/gui/ListKeys.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kOpenRole = Qt::UserRole + 2; // an ancestor or the directory itself: an open folder
constexpr int kIndentPixels = 8;

// Indents each entry by its depth below the root, as the classic list does.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + index.data(kDepthRole).toInt() * kIndentPixels);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(kDepthRole).toInt() * kIndentPixels;
        return size;
    }
};

QString Clean(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

DirListBox::DirListBox(QWidget* parent, const QString& startDir)
    : QListWidget(parent), current(Clean(startDir)) {
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(14, 14));
    refresh();
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { emit dirClicked(); });
    // Opening a directory rebuilds the list, so the item the view is still
    // handling may be gone by the time it reports the activation as well.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            setPath(item->data(kPathRole).toString());
    });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Enter opens an entry as a double click does.
        if (item && item->data(kPathRole).toString() != current)
            setPath(item->data(kPathRole).toString());
    });
}

QString DirListBox::path() const {
    return current;
}

PathError DirListBox::setPath(const QString& path) {
    const QString target = Clean(path);
    const PathError error = CheckDirectory(target);
    if (error != PathError::None)
        return error;
    const bool changed = target != current;
    current = target;
    refresh();
    if (changed)
        emit pathChanged();
    return PathError::None;
}

void DirListBox::refresh() {
    clear();
    iconsApplied = false;

    // The ancestors from the root down to the current directory itself.
    QStringList chain;
    for (QDir d(current);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    QListWidgetItem* currentItem = nullptr;
    for (const QString& dir : chain) {
        const QString name = dir == QLatin1String("/") ? dir : QFileInfo(dir).fileName();
        auto* item = new QListWidgetItem(name, this);
        item->setData(kPathRole, dir);
        item->setData(kDepthRole, depth++);
        item->setData(kOpenRole, true);
        currentItem = item;
    }
    const QStringList subdirectories = ListSubdirectories(current);
    for (const QString& name : subdirectories) {
        auto* item = new QListWidgetItem(name, this);
        item->setData(kPathRole, QDir(current).filePath(name));
        item->setData(kDepthRole, depth);
    }
    setCurrentItem(currentItem);
    applyIcons();
}

void DirListBox::applyIcons() {
    if (iconsApplied || !isVisible())
        return;
    iconsApplied = true;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int row = 0; row < count(); ++row)
        item(row)->setIcon(item(row)->data(kOpenRole).toBool() ? open : closed);
}

void DirListBox::showEvent(QShowEvent* event) {
    applyIcons();
    QListWidget::showEvent(event);
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    const QSet<int> before = SelectedRows(this);
    QListWidget::keyPressEvent(event);
    if (IsEnterKey(event)) {
        // Enter opened the entry (itemActivated); it presses no button as well.
        event->accept();
        return;
    }
    // Moving to another directory with the keys is the single click it stands for.
    if (SelectedRows(this) != before)
        emit dirClicked();
}

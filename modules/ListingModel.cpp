// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/ListingModel.h"

int ListingModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(store.size());
}

QVariant ListingModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the store before any lookup, so an index kept from before clear()
    // yields an empty value.
    if (!index.isValid() || index.row() >= store.size())
        return {};
    const bool damaged = store.isDamaged(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return damaged ? store.line(index.row()) + DamagedMark() : store.line(index.row());
    case Qt::AccessibleDescriptionRole:
        return damaged ? QVariant(DamagedTip()) : QVariant();
    case kFullNameRole:
        return store.fullName(index.row());
    case kExactNameRole:
        return store.exactName(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags ListingModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // Only the selectable flag is taken away; the other flags of a damaged row stay as the base
    // class gives them.
    if (index.isValid() && index.row() < store.size() && store.isDamaged(index.row()))
        return flags & ~Qt::ItemIsSelectable;
    return flags;
}

QString ListingModel::DamagedMark() {
    return QStringLiteral("   damaged");
}

QString ListingModel::DamagedTip() {
    return QStringLiteral("Damaged: the archive ends inside this file or its end was not found, so it "
                          "cannot be extracted.");
}

void ListingModel::append(const ZipEntries& more) {
    // With nothing to add, the last row below would come before the first, which is not a valid
    // range for beginInsertRows.
    if (more.isEmpty())
        return;
    // The last row is inclusive: two members added to three take rows 3 to 4. The store may grow
    // only between the begin and end calls, so that attached views and proxies keep in step.
    beginInsertRows({}, int(store.size()), int(store.size() + more.size() - 1));
    store.append(more);
    endInsertRows();
}

void ListingModel::clear() {
    beginResetModel();
    store.clear();
    endResetModel();
}

#include "modules/ListingModel.h"

int ListingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(store.size());
}

QVariant ListingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= store.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return store.line(index.row());
    case kFullNameRole:
        return store.fullName(index.row());
    case kExactNameRole:
        return store.exactName(index.row());
    default:
        return {};
    }
}

void ListingModel::append(const ZipEntries& more) {
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(store.size()), int(store.size() + more.size() - 1));
    store.append(more);
    endInsertRows();
}

void ListingModel::clear() {
    beginResetModel();
    store.clear();
    endResetModel();
}

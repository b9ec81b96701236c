#include "modules/FullNamesModel.h"

#include "modules/ListingModel.h"

QVariant FullNamesModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        role = ListingModel::kFullNameRole;
    return QIdentityProxyModel::data(index, role);
}

QModelIndexList FullNamesModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const {
    return QAbstractItemModel::match(start, role, value, hits, flags);
}

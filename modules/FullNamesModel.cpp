// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/FullNamesModel.h"

#include "modules/ListingModel.h"

QVariant FullNamesModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        role = ListingModel::kFullNameRole;
    return QIdentityProxyModel::data(index, role);
}

QModelIndexList FullNamesModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const {
    // Not the proxy's own match, which would search the source's lines: the
    // full names are this model's own data.
    return QAbstractItemModel::match(start, role, value, hits, flags); // NOLINT(bugprone-parent-virtual-call)
}

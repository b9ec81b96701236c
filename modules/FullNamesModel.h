// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hidden list of full names (LstAlt) as a view of the contents view's own
// listing: the same rows, each showing its member's full name instead of its
// listing line. Nothing is copied, and the rows come and go with the listing's.

#include <QIdentityProxyModel>

class FullNamesModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A search of the names, not of the listing lines the source model holds
    // (the identity proxy would hand the search to it).
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;
};

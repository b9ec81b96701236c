// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An archive's listing as the contents view shows it: a list model over the
// compact entries (ZipEntries), which makes each line's text when the view asks
// for it, so a listing of a million members keeps no string per line. The
// hidden list of full names (FullNamesModel) is a view of the same model.

#include "modules/ZipEntries.h"

#include <QAbstractListModel>

class ListingModel : public QAbstractListModel {
public:
    enum Role {
        // The member's name exactly as stored (QByteArray).
        kExactNameRole = Qt::UserRole,
        // The member's full name (QString).
        kFullNameRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole: the listing line (ListingLine), with DamagedMark() after
    // it for a damaged member, whose accessible description is DamagedTip().
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A damaged member's line cannot be selected (the view greys it).
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // What a damaged member's line ends with, and what it says of it.
    static QString DamagedMark();
    static QString DamagedTip();

    // Appends the members at the end, as one insertion.
    void append(const ZipEntries& more);
    void clear();
    const ZipEntries& entries() const { return store; }

private:
    ZipEntries store;
};

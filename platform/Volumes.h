// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The mounted volumes that hold files: what the drive list shows.

#include <QList>
#include <QString>

struct Volume {
    QString root;  // mount point, "/" first
    QString label; // what the drive list shows
};
// The root first, then removable and other real volumes; pseudo file systems left out.
// A test stands in a list of its own through a ServicesScope (platform/Services.h).
QList<Volume> ListVolumes();
// The root of the volume that holds path.
QString VolumeOf(const QString& path);
// The same among volumes already listed.
QString VolumeOf(const QString& path, const QList<Volume>& volumes);
// The directory a drive list opens on a volume: the current directory when it lies
// on that volume, otherwise the volume's root.
QString DriveCurrentDirectory(const QString& root);

// The absolute path with "." and ".." parts and doubled separators removed.
QString AbsoluteClean(const QString& path);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DirectoryCheck.h"

#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsVolumeRoot(const QString& path) {
    const QString clean = AbsoluteClean(path);
    const QList<Volume> volumes = ListVolumes();
    for (const Volume& v : volumes) {
        if (AbsoluteClean(v.root) == clean)
            return true;
    }
    return false;
}

} // namespace

PathError CheckDirectory(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && info.isReadable() && info.isExecutable()) {
        // Readable in its mode bits is not enough for a vanished network or media volume.
        QDir d(path);
        if (d.exists())
            return PathError::None;
    }
    return IsVolumeRoot(path) ? PathError::DeviceUnavailable : PathError::Other;
}

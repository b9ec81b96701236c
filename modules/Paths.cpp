// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/Paths.h"

#include "modules/WinUtil.h"
#include "platform/ProgramFiles.h"
#include "state/WorkFiles.h"

#include <QDir>

QString PathCaption(const QString& path) {
    return ShortenPath(path, 26) + QStringLiteral("  selected");
}

QString WithSeparator(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString InDirectory(const QString& dir, const QString& name, Separator separator) {
    if (separator == Separator::KeepEndingSeparator)
        return WithSeparator(dir) + name;
    return dir + QLatin1Char('/') + name;
}

QString SettingsFilePath() {
    // A copy of its own keeps the name relative, as it always did: the working
    // directory is the program's.
    if (ProgramDirIsOwn())
        return kSettingsFile;
    return QDir(SettingsDir()).filePath(kSettingsFile);
}

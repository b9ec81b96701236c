/*
 * Builds the caption for a chosen path and ends directory names with a slash.
 */
#include "state/WorkFiles.h"

#include "modules/WinUtil.h"

QString PathCaption(const QString& path) {
    return ShortenPath(path, 26) + QStringLiteral("  selected");
}

// An empty dir gives "/".
QString WithSeparator(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

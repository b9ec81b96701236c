#include "modules/Paths.h"

#include "modules/WinUtil.h"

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

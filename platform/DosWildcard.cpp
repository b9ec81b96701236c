// The wildcard half of platform/FileSystem.h: DOS pattern matching and the
// file listing built on it.

#include "platform/FileSystem.h"

#include <QDir>
#include <algorithm>

namespace {

// Plain * and ? matching, case-blind, iterative with one backtrack point.
bool GlobMatch(QStringView pattern, QStringView name) {
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool DosWildcardMatch(const QString& pattern, const QString& name) {
    if (pattern.isEmpty() || name.isEmpty())
        return false;
    if (GlobMatch(pattern, name))
        return true;
    // DOS reads a name without a dot as having an empty extension: "*.*" and
    // "README.*" match README, and "*." matches only names without one.
    if (!name.contains(QLatin1Char('.'))) {
        if (pattern.endsWith(QLatin1String(".*")))
            return GlobMatch(QStringView(pattern).chopped(2), name);
        if (pattern.endsWith(QLatin1Char('.')))
            return GlobMatch(QStringView(pattern).chopped(1), name);
    }
    return false;
}

QStringList ListFiles(const QString& dir, const QString& pattern) {
    const QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // QDir::Files without Hidden and System: ordinary files only, dot-files left out.
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList matches;
    for (const QString& entry : entries) {
        if (entry.startsWith(QLatin1Char('.')))
            continue;
        for (const QString& p : patterns) {
            if (DosWildcardMatch(p.trimmed(), entry)) {
                matches.append(entry);
                break;
            }
        }
    }
    std::sort(matches.begin(), matches.end(), [](const QString& a, const QString& b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
    return matches;
}

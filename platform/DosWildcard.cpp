// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DosWildcard.h"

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

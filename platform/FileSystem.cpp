// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystem.h"

#include "platform/DosWildcard.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// Lists a directory's visible subdirectories or files by name, and checks that a path names a
// file. Names beginning with a dot are left out of both lists, and a directory that does not exist
// gives an empty one.
QStringList ListSubdirectories(const QString& dir) {
    QDir d(dir);
    QStringList names = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return n.startsWith(QLatin1Char('.')); }),
                names.end());
    return names;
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
                // One match is enough: with "*.TXT;README.*", README.TXT would otherwise be listed
                // twice.
                break;
            }
        }
    }
    std::sort(matches.begin(), matches.end(), [](const QString& a, const QString& b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by a plain comparison, so the result does not
        // depend on the unsorted order of entryList.
        return blind != 0 ? blind < 0 : a < b;
    });
    return matches;
}

QString FindFileName(const QString& path) {
    const QFileInfo info(path);
    QString wanted = info.fileName();
    // A directory or a missing file gives a null string.
    if (wanted.isEmpty() || !info.isFile())
        return QString();
    return wanted;
}

#pragma once

// Puts the tools into a test's program directory: the project's real pkzip,
// pkunzip and zip2exe from MORDANE_BIN_DIR (with the extractor zip2exe writes
// its programs from), or one stand-in program under each tool's name.

#include <QFile>
#include <QString>

// Returns what went wrong, or an empty text when every tool is in place.
inline QString CopyTools(const QString& programDir, const QString& standIn = QString()) {
    const QString binDir = qEnvironmentVariable("MORDANE_BIN_DIR");
    if (standIn.isEmpty() && binDir.isEmpty())
        return QStringLiteral("MORDANE_BIN_DIR is not set");
    for (const char* name : {"pkzip", "pkunzip", "zip2exe"}) {
        const QString from = standIn.isEmpty() ? binDir + "/" + name : standIn;
        const QString to = programDir + "/" + name;
        if (!QFile::copy(from, to))
            return "cannot copy " + from;
        QFile::setPermissions(to, QFile::permissions(from));
    }
    if (standIn.isEmpty() && !QFile::copy(binDir + "/sfxstub", programDir + "/sfxstub"))
        return "cannot copy " + binDir + "/sfxstub";
    return QString();
}

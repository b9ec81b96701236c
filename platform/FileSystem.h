// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Directories and files as the directory and file lists see them.

#include <QString>
#include <QStringList>

// The ordinary, non-hidden files of dir whose names match pattern (";"-separated
// patterns allowed), sorted by name.
QStringList ListFiles(const QString& dir, const QString& pattern);

// The non-hidden subdirectories of dir, sorted by name.
QStringList ListSubdirectories(const QString& dir);

// A directory search for one file (hidden and system files included): its name,
// or empty when there is none. The name must match exactly: names are
// case-sensitive here, and a PKZIP or BACKUP.exe beside the wanted file is not
// the pkzip that would be run or the backup.exe that would be written. Also how
// the tools are looked for in a tool directory.
QString FindFileName(const QString& path);

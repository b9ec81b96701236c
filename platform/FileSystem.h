#pragma once

// Directories and files as the directory and file lists see them.

#include <QString>
#include <QStringList>

// The matcher, the volumes, the directory check and the one-copy lock have
// headers of their own; these includes keep files that reach them through this
// header compiling.
#include "platform/DirectoryCheck.h"
#include "platform/DosWildcard.h"
#include "platform/SingleInstance.h"
#include "platform/Volumes.h"

// The ordinary, non-hidden files of dir whose names match pattern (";"-separated
// patterns allowed), sorted by name.
QStringList ListFiles(const QString& dir, const QString& pattern);

// The non-hidden subdirectories of dir, sorted by name.
QStringList ListSubdirectories(const QString& dir);

// A directory search for one file (hidden and system files included): its name
// as the file system holds it, or empty when there is none. Names match without
// regard to case, as the search did on the drives the program was made for; an
// exact match wins. Also how the tools are looked for in a tool directory.
QString FindFileName(const QString& path);

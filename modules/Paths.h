// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Paths as the windows show them and as the program joins them.

#include <QString>

// The path caption of the path labels: ShortenPath(path, 26) followed by two
// blanks and "selected".
QString PathCaption(const QString& path);

// dir followed by "/" unless it already ends in one.
QString WithSeparator(const QString& dir);

// A file of a directory: dir, "/" and name. With KeepEndingSeparator a directory
// that already ends in "/" (the root) gets none added, as the extract line wants;
// the other tool lines always add one.
enum class Separator { Always, KeepEndingSeparator };
QString InDirectory(const QString& dir, const QString& name, Separator separator = Separator::Always);

// The settings file: "mordane.INI" in the working directory (the program's own
// directory) for a copy of its own; mordane.INI in SettingsDir() for an
// installed copy.
QString SettingsFilePath();

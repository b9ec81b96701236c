// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes the program the one that opens .zip files on the desktop, the
// freedesktop way: the program's icon in the user's hicolor theme, the default
// for application/zip in the user's mimeapps.list, and the desktop entry
// mordane.desktop whose Exec runs the program with the file. Each step answers
// 0 or the system's error number (errno) of the write that failed.

#include <QByteArray>
#include <QString>

inline const QString kDesktopEntryName = QStringLiteral("mordane.desktop");
inline const QString kZipMimeType = QStringLiteral("application/zip");

// Where the user's files go: $XDG_DATA_HOME (default ~/.local/share) and
// $XDG_CONFIG_HOME (default ~/.config), read when asked.
QString UserDataDir();
QString UserConfigDir();
QString DesktopEntryPath(); // <data>/applications/mordane.desktop
QString MimeAppsListPath(); // <config>/mimeapps.list
QString IconPath(int size); // <data>/icons/hicolor/<size>x<size>/apps/mordane.png
inline constexpr int kIconSize = 48;

// One argument of an Exec line: quoted when it holds a reserved character, with
// '"', '`', '$' and '\' escaped inside the quotes and '%' doubled.
QString ExecArgument(const QString& argument);

// The whole desktop entry for the program at programPath, as written to the file
// (string escapes applied).
QByteArray DesktopEntryText(const QString& programPath);

// mimeapps.list with application/zip made ours: the default in [Default
// Applications] and first in [Added Associations]; every other line kept as it was.
QByteArray WithZipDefault(const QByteArray& mimeAppsList);

// The three steps, in this order.
int InstallProgramIcon(const QByteArray& png);
int MakeDefaultForZip();
int WriteDesktopEntry(const QString& programPath);

// What Quick Unzip's Enable does: the three steps for the program at
// programPath; for an installed copy whose package ships the desktop entry and
// its icons (packagedEntry not empty), only the default, so that the user gets
// no second entry that would hide the packaged one.
int AssociateZipFiles(const QString& programPath, const QByteArray& png, const QString& packagedEntry);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program's own files are: beside the program in a copy of its own,
// or split the freedesktop way in an installed copy. An installed copy is one
// whose directory cannot be written, or one laid out as `cmake --install`
// leaves it (the program in <prefix>/bin, its help document in
// <prefix>/share/mordane and not beside it); the tree may be moved, since every
// place is found from the program's own directory.

#include <QString>

// <prefix>/share/mordane of an installed layout; empty for any other copy.
QString InstalledDataDir();

// True when the settings and work files live in the program's directory: it can
// be written and it is not an installed layout.
bool ProgramDirIsOwn();

// The directory of the files that ship with the program (the help document, the
// 3-D controls stand-in): the program's directory, or the installed data directory.
QString ProgramFilesDir();

// The directory of the settings file as a person would look for it: the program's
// directory for a copy of its own; $XDG_CONFIG_HOME/mordane (default
// ~/.config/mordane) for an installed copy.
QString SettingsDir();

// The directory of the work files ("temp.lst", "temp.txt", "comment.bat"), which
// start-up makes the working directory: the program's directory for a copy of
// its own; for an installed copy a private per-user directory, made when asked
// for ($XDG_RUNTIME_DIR/mordane, else mordane-<uid> in the temporary directory,
// mode 0700 and owned by the user; else a fresh private temporary directory).
// Falls back to the program's directory when no private directory can be made.
QString WorkDir();

// The directory the tool directory dialog opens on: the working directory for a
// copy of its own; for an installed copy the directory that holds the installed
// tools, so that saving at once saves them.
QString ToolDirDialogStart();

// The desktop entry that the installed copy's package ships
// (<prefix>/share/applications/mordane.desktop), or empty when there is none.
QString PackagedDesktopEntry();

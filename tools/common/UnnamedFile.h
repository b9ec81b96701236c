// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files made without a name (O_TMPFILE) in their directory and given one only when whole and checked:
// a file that fails, or a run that is killed, leaves nothing behind.
#include <string>

namespace tools {

// Whether this process can give an unnamed file its name (through its descriptor, or /proc).
bool CanNameUnnamedFiles();

// An unnamed file in `dirFd` open for writing, or -1 with errno set.
int MakeUnnamedFile(int dirFd);
// Whether MakeUnnamedFile's `error` says that the file system makes no unnamed files at all.
bool MakesNoUnnamedFiles(int error);

// Gives the unnamed file `fd` the name `name` in `dirFd`; never replaces an existing file. False with
// errno as linkat sets it.
bool NameUnnamedFile(int fd, int dirFd, const std::string& name);

} // namespace tools

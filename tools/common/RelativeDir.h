// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Directories below the output directory, entered one part at a time without following links.
#include "Handles.h"
#include "MadeDirs.h"

#include <string>

namespace tools {

// Creates `path` and its missing parents (by name: the output directory the user gave).
bool MakeDirs(const std::string& path);

// Enters `relative` below `rootFd` without following links; with `made`, missing directories are
// created and recorded there. Invalid, with errno set, when a part cannot be entered.
UniqueFd OpenRelativeDir(int rootFd, const std::string& relative, MadeDirs* made);

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gives an extracted file the mode and modification time its member records.
#include <ctime>
#include <string>

namespace tools {

// Sets the mode, and the time when the member has one, on the open file `fd`. Answers "" when both
// were set, else what could not be set and why ("can't set the file's mode (Operation not
// permitted)"): the data is whole all the same, so the caller keeps the file and warns.
std::string RestoreAttributes(int fd, unsigned mode, bool haveMtime, time_t mtime);

} // namespace tools

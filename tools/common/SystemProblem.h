// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a failed system call means, in the user's words ("permission denied on the directory"), for
// messages that must say what failed. Both are safe on any thread: the writer threads report with them.
#include <string>

namespace tools {

// What failed on a directory.
std::string DirectoryProblem(int error);
// The system's text for `error`, as strerror gives it, without strerror's shared buffer.
std::string ErrorText(int error);

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An interrupted run (SIGTERM, as the window's Stop sends, SIGINT or SIGHUP) removes the temporary file it
// is writing and ends at once with its tool's code for an interrupted run. The file is registered before
// it is made and released once it is renamed into place or removed, so the handler, which may only make
// async-signal-safe calls, finds its name in a fixed buffer.
#include <string>

namespace tools {

void CleanUpOnInterrupt(int exitCode);

// The temporary now being written, `name` relative to `dirFd` (AT_FDCWD for a path). One at a time.
void ArmTemporary(int dirFd, const std::string& name);
void DisarmTemporary();

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MadeDirs.h"

#include <fcntl.h>
#include <unistd.h>

namespace tools {

MadeDirs::~MadeDirs() {
    // deepest first; a directory that something else landed in meanwhile is not empty and stays
    for (auto it = paths_.rbegin(); it != paths_.rend(); ++it)
        unlinkat(rootFd_, it->c_str(), AT_REMOVEDIR);
}

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RestoreAttributes.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tools {

namespace {

// Worker threads call this too: the description, not strerror's shared buffer.
std::string Why(int error) {
    // Null for a number the C library doesn't know, which is then shown as the number itself.
    const char* text = strerrordesc_np(error);
    return std::string(" (") + (text ? text : "error " + std::to_string(error)) + ")";
}

} // namespace

std::string RestoreAttributes(int fd, unsigned mode, bool haveMtime, time_t mtime) {
    std::string problem;
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0)
        problem = "can't set the file's mode" + Why(errno);
    // Tried even when the mode could not be set, though only the first problem is reported.
    // WriteFile calls this after the data is copied, as a later write would change the time again.
    if (haveMtime) {
        const timespec times[2] = {{mtime, 0}, {mtime, 0}};
        if (futimens(fd, times) != 0 && problem.empty())
            problem = "can't set the file's date and time" + Why(errno);
    }
    return problem;
}

} // namespace tools

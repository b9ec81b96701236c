// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnnamedFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tools {

namespace {

std::atomic<bool> linkByDescriptor{true};

} // namespace

bool CanNameUnnamedFiles() {
    return access("/proc/self/fd", X_OK) == 0;
}

int MakeUnnamedFile(int dirFd) {
    return openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool MakesNoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool NameUnnamedFile(int fd, int dirFd, const std::string& name) {
    // Linking the descriptor itself spares the kernel a walk through /proc for every file. Where the
    // kernel refuses it to this user (before Linux 6.10 it asks for CAP_DAC_READ_SEARCH), /proc does.
    if (linkByDescriptor) {
        if (linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    linkByDescriptor = false;
    return true;
}

} // namespace tools

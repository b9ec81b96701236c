// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemProblem.h"

#include <cerrno>
#include <cstring>

namespace tools {

namespace {

// strerror_r comes in two forms: the XSI one fills the buffer and answers 0, the GNU one answers the
// text (which may be a constant of its own rather than the buffer).
[[maybe_unused]] const char* Chosen(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}
[[maybe_unused]] const char* Chosen(const char* result, const char*) {
    return result;
}

} // namespace

std::string DirectoryProblem(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "permission denied on the directory";
    case EROFS:
        return "the directory is on a read-only file system";
    case ENOSPC:
    case EDQUOT:
        return "disk full";
    case ENOENT:
        return "no such directory";
    case ENOTDIR:
    case ELOOP:
    case EEXIST:
        return "a link or a file is in the way";
    default:
        return ErrorText(error);
    }
}

std::string ErrorText(int error) {
    char buffer[256] = {};
    return Chosen(strerror_r(error, buffer, sizeof(buffer)), buffer);
}

} // namespace tools

#include "SystemProblem.h"

#include <cerrno>
#include <cstring>

namespace tools {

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
        return std::strerror(error);
    }
}

} // namespace tools

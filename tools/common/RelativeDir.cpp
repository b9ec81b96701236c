// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelativeDir.h"

#include "ToolArgs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace tools {

bool MakeDirs(const std::string& path) {
    if (path.empty())
        return true;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            errno = ENOTDIR;
        return S_ISDIR(st.st_mode);
    }
    auto [parent, name] = SplitPath(path);
    if (!parent.empty() && parent != "/" && !MakeDirs(parent))
        return false;
    // EEXIST passes too, as another process may have made the directory since the stat above.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

UniqueFd OpenRelativeDir(int rootFd, const std::string& relative, MadeDirs* made) {
    // A duplicate, so that the loop can replace `current` at each level while the caller keeps
    // `rootFd` open. With an empty `relative` the duplicate itself is the result.
    UniqueFd current(fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    int failure = errno;
    size_t start = 0;
    while (current.Valid() && start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        const int at = current.Get();
        UniqueFd next(openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        failure = errno;
        if (!next.Valid() && failure == ENOENT && made) {
            if (mkdirat(at, part.c_str(), 0755) == 0) {
                // Recorded as the path from the root, not the bare part: for "a/b" the second pass
                // has start 2 and end 3, and adds "a/b".
                made->Add(relative.substr(0, end));
                next.Reset(openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            }
            failure = errno;
        }
        // An invalid `next` ends the loop here, so no later part is tried below a missing one.
        current = std::move(next);
        start = end + 1;
    }
    // Closing the parent's descriptor may have changed errno since the call that failed.
    if (!current.Valid())
        errno = failure; // for the caller's message
    return current;
}

} // namespace tools

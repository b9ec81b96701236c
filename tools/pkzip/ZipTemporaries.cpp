// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipTemporaries.h"

#include "Console.h"
#include "Handles.h"
#include "Interrupt.h"
#include "ToolArgs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The mark on a temporary of this tool; its value is the zipfile's own name.
constexpr char kMark[] = "user.mordane.pkzip-temporary";

// "NAME.zip" followed by "." and mkstemp's six letters or digits.
bool IsTemporaryOf(const std::string& candidate, const std::string& zipName) {
    if (candidate.size() != zipName.size() + 7 || candidate.compare(0, zipName.size(), zipName) != 0 ||
        candidate[zipName.size()] != '.')
        return false;
    for (size_t i = zipName.size() + 1; i < candidate.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(candidate[i])))
            return false;
    }
    return true;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    tools::DirPtr handle(opendir(dir.c_str()));
    if (!handle)
        return names;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): a stream of its own, read by this thread only
    while (dirent* entry = readdir(handle.get()))
        names.emplace_back(entry->d_name);
    return names;
}

bool CarriesMarkFor(const std::string& path, const std::string& zipName) {
    std::string value(zipName.size() + 1, '\0');
    const ssize_t length = lgetxattr(path.c_str(), kMark, value.data(), value.size());
    return length >= 0 && static_cast<size_t>(length) == zipName.size() &&
           value.compare(0, zipName.size(), zipName) == 0;
}

// libzip writes the members from the start of its temporary: what a killed run leaves begins with a
// local header (with the end record when the archive has no members), or with as much of it as was
// written.
bool LooksLikeUnfinishedZip(const std::string& path) {
    tools::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid())
        return false;
    char head[4];
    ssize_t got;
    do {
        got = pread(fd.Get(), head, sizeof(head), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    const auto begins = [&](std::string_view signature) {
        return signature.compare(0, static_cast<size_t>(got), head, static_cast<size_t>(got)) == 0;
    };
    return begins(std::string_view("PK\3\4", 4)) || begins(std::string_view("PK\5\6", 4));
}

// Device and inode of every file that some process we can see has open.
std::set<std::pair<dev_t, ino_t>> OpenFiles() {
    std::set<std::pair<dev_t, ino_t>> open;
    for (const std::string& pid : Entries("/proc")) {
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0])))
            continue;
        const std::string fdDir = "/proc/" + pid + "/fd";
        for (const std::string& fd : Entries(fdDir)) {
            struct stat info {};
            if (fd[0] != '.' && stat((fdDir + '/' += fd).c_str(), &info) == 0)
                open.emplace(info.st_dev, info.st_ino);
        }
    }
    return open;
}

} // namespace

ZipTemporaries::ZipTemporaries(const std::string& zipPath) {
    auto [dir, name] = tools::SplitPath(zipPath);
    dir_ = dir.empty() ? "." : dir;
    name_ = name;
}

bool ZipTemporaries::ArmWhenOpen() {
    char real[PATH_MAX];
    if (!realpath(dir_.c_str(), real))
        return false;
    const std::string realDir = real;
    for (const std::string& fd : Entries("/proc/self/fd")) {
        char target[PATH_MAX];
        const ssize_t length = readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof(target) - 1);
        if (length <= 0)
            continue;
        const auto [dir, name] = tools::SplitPath(std::string(target, static_cast<size_t>(length)));
        if (dir == realDir && IsTemporaryOf(name, name_)) {
            // Unmarked (the file system keeps no extended attributes), it is never taken for stale.
            fsetxattr(std::atoi(fd.c_str()), kMark, name_.data(), name_.size(), 0);
            tools::ArmTemporary(AT_FDCWD, realDir + '/' += name);
            return true;
        }
    }
    return false;
}

tools::UniqueFd ZipTemporaries::Make(std::string& path) const {
    std::string pattern = dir_ + "/" + name_ + ".XXXXXX";
    tools::UniqueFd fd(mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.Valid())
        return fd;
    path = pattern;
    fsetxattr(fd.Get(), kMark, name_.data(), name_.size(), 0);
    tools::ArmTemporary(AT_FDCWD, path);
    return fd;
}

void ZipTemporaries::RemoveStale() const {
    std::vector<std::string> stale;
    for (const std::string& name : Entries(dir_)) {
        struct stat info {};
        const std::string path = dir_ + "/" + name;
        if (IsTemporaryOf(name, name_) && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == geteuid() && CarriesMarkFor(path, name_) && LooksLikeUnfinishedZip(path))
            stale.push_back(name);
    }
    if (stale.empty())
        return;
    const auto open = OpenFiles();
    for (const std::string& name : stale) {
        const std::string path = dir_ + "/" + name;
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || open.count({info.st_dev, info.st_ino}))
            continue; // another run is writing it
        if (unlink(path.c_str()) == 0)
            tools::Say("Removed: " + path + " (left by an interrupted run)");
    }
}

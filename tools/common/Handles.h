#pragma once
// Owners of the tools' handles, so that no early return can leak a zipfile, a member or a descriptor,
// or close one twice.
#include <dirent.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <zip.h>

namespace tools {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
// A zipfile opened with libzip. After a successful zip_close() the handle is gone: release() it.
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
    void operator()(zip_file_t* member) const { zip_fclose(member); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

struct DirClose {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirClose>;

// A file descriptor, closed when its owner goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now and answers close()'s result: a write's failure may show only here.
    int Close() {
        const int fd = Release();
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    int fd_ = -1;
};

} // namespace tools

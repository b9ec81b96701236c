// SPDX-License-Identifier: GPL-3.0-or-later
#include "FreeSpace.h"

#include <algorithm>
#include <limits>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tools {

namespace {

// Answers whether a member fits by keeping a running count of free bytes in the object. Holds
// takes off each accepted size, rounded up to whole blocks, and asks fstatvfs again when the count
// runs short or the descriptor changes. BlocksInBytes gives the largest uint64_t where the product
// would overflow.
uint64_t BlocksInBytes(uint64_t blocks, uint64_t unit) {
    return blocks > std::numeric_limits<uint64_t>::max() / unit ? std::numeric_limits<uint64_t>::max()
                                                                : blocks * unit;
}

} // namespace

bool FreeSpace::Holds(int dirFd, uint64_t bytes) {
    if (dirFd != dirFd_) {
        dirFd_ = dirFd;
        known_ = false;
    }
    // a file takes whole blocks
    auto taken = [this](uint64_t size) { return BlocksInBytes(size / unit_ + (size % unit_ != 0), unit_); };
    // known_ must come first: before the volume has answered, unit_ may be 0 and taken would
    // divide by it.
    if (known_ && taken(bytes) < remaining_) {
        remaining_ -= taken(bytes);
        return true;
    }
    known_ = false;
    struct statvfs volume {};
    if (fstatvfs(dirFd, &volume) != 0)
        return true;
    // root may use the blocks kept back for it
    static const bool root = geteuid() == 0;
    const uint64_t blocks = root ? volume.f_bfree : volume.f_bavail;
    unit_ = volume.f_frsize ? volume.f_frsize : volume.f_bsize;
    if (unit_ == 0)
        return true;
    // With 10 free blocks of 4096 bytes, 40959 bytes give 9 and fit, while 40960 give 10 and are
    // refused.
    if (bytes / unit_ >= blocks)
        return false;
    known_ = true;
    remaining_ = BlocksInBytes(blocks, unit_);
    remaining_ -= std::min(remaining_, taken(bytes));
    return true;
}

} // namespace tools

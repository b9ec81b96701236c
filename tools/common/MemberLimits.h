// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Limits a member's sizes must keep: checked before anything of it is written, and while its data is
// written, so that a member that lies about its size writes no more than it declared.
#include "FreeSpace.h"

#include <cstddef>
#include <cstdint>
#include <zip.h>

namespace tools {

// Deflate cannot expand data more than about 1032 times (a 258-byte match costs at least two bits);
// the margin covers the stream's own blocks on small members.
inline constexpr uint64_t kMaxDeflateRatio = 1032;
inline constexpr uint64_t kDeflateSlack = 1024;

enum class DeclaredSize { Fits, BeyondFreeSpace, Impossible };

// The member's declared uncompressed size against the free space of the volume of `dirFd` and
// against what its compressed size can give.
DeclaredSize CheckDeclaredSize(const zip_stat_t& st, int dirFd, FreeSpace& space);

// Writes a member's data to `fd`, refusing every byte past `declared`.
class BoundedWriter {
public:
    enum class Result { Written, PastDeclared, DiskFull, WriteError };

    BoundedWriter(int fd, uint64_t declared) : fd_(fd), declared_(declared) {}
    Result Write(const char* data, size_t size);
    uint64_t Total() const { return total_; }

private:
    int fd_;
    uint64_t declared_;
    uint64_t total_ = 0;
};

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputWrites.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes at given offsets, leaving the file positions alone and finishing what a short or
// interrupted call left. CopyRangeAt lets the kernel copy first and, where that isn't supported,
// goes on from the offsets reached with pread and WriteAllAt, so nothing is copied twice. After a
// failure, what was already written stays in the output.
constexpr size_t kCopyBuffer = 1 << 20;

} // namespace

namespace tools {

bool WriteAllAt(int fd, const void* data, size_t size, uint64_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t wrote = pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write that returns 0 sets no errno, so one is given here for the caller.
            if (wrote == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
        offset += static_cast<uint64_t>(wrote);
    }
    return true;
}

bool CopyRangeAt(int in, uint64_t from, int out, uint64_t at, uint64_t length) {
    auto inAt = static_cast<loff_t>(from);
    auto outAt = static_cast<loff_t>(at);
    // The sum must fit loff_t, as the offsets are compared with it.
    const uint64_t end = from + length;
    while (static_cast<uint64_t>(inAt) < end) {
        // The kernel advances inAt and outAt itself: after 6 of 10 bytes the next call asks for 4.
        const ssize_t copied = copy_file_range(in, &inAt, out, &outAt, end - static_cast<uint64_t>(inAt), 0);
        if (copied > 0)
            continue;
        if (copied == 0) {
            errno = EIO; // the file shrank under the run
            return false;
        }
        if (errno == EINTR)
            continue;
        // The kernel can't copy between these two files in this way; the buffer loop takes over.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            break;
        return false;
    }
    std::vector<unsigned char> buffer;
    while (static_cast<uint64_t>(inAt) < end) {
        // Allocated only when the kernel did not do the whole copy; later rounds leave the size as
        // it is.
        buffer.resize(kCopyBuffer);
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(kCopyBuffer, end - static_cast<uint64_t>(inAt)));
        const ssize_t got = pread(in, buffer.data(), want, inAt);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        if (!WriteAllAt(out, buffer.data(), static_cast<size_t>(got), static_cast<uint64_t>(outAt)))
            return false;
        inAt += got;
        outAt += got;
    }
    return true;
}

} // namespace tools

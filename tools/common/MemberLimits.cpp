// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemberLimits.h"

#include <cerrno>
#include <unistd.h>

namespace tools {

DeclaredSize CheckDeclaredSize(const zip_stat_t& st, int dirFd, FreeSpace& space) {
    if (!(st.valid & ZIP_STAT_SIZE))
        return DeclaredSize::Fits;
    if (!space.Holds(dirFd, st.size))
        return DeclaredSize::BeyondFreeSpace;
    // Dividing avoids the overflow that multiplying `comp_size` could bring, and the test against
    // the slack keeps the subtraction from wrapping. For a size of 1000000, 998976 / 1032 is 968:
    // a compressed size of 967 is impossible, 968 passes.
    if ((st.valid & ZIP_STAT_COMP_METHOD) && (st.valid & ZIP_STAT_COMP_SIZE) &&
        st.comp_method == ZIP_CM_DEFLATE && st.size > kDeflateSlack &&
        (st.size - kDeflateSlack) / kMaxDeflateRatio > st.comp_size)
        return DeclaredSize::Impossible;
    return DeclaredSize::Fits;
}

BoundedWriter::Result BoundedWriter::Write(const char* data, size_t size) {
    // `total_` never exceeds `declared_`, so this can't wrap. A block that would pass the limit is
    // refused whole.
    if (size > declared_ - total_)
        return Result::PastDeclared;
    while (size > 0) {
        const ssize_t done = write(fd_, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno == ENOSPC || errno == EDQUOT ? Result::DiskFull : Result::WriteError;
        }
        // write may take only part of the block; the loop goes on with the rest, and `total_`
        // counts only what was taken.
        data += done;
        size -= static_cast<size_t>(done);
        total_ += static_cast<uint64_t>(done);
    }
    return Result::Written;
}

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommentCopy.h"

#include "EndRecords.h"
#include "Interrupt.h"
#include "ZipTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kEndRecordSize = 22;
constexpr size_t kCommentLengthAt = 20;
constexpr size_t kCopyBuffer = 1 << 20;

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t wrote = write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

// The first `length` bytes of `in` to the start of `out`: by the kernel where it can (on file systems
// that share extents, without copying at all), else through a buffer of bounded size.
bool CopyStart(int in, int out, uint64_t length) {
    loff_t inAt = 0;
    while (static_cast<uint64_t>(inAt) < length) {
        // at the output's own offset, which the writes after the copy go on from
        const ssize_t copied =
            copy_file_range(in, &inAt, out, nullptr, length - static_cast<uint64_t>(inAt), 0);
        if (copied > 0)
            continue;
        if (copied == 0) {
            errno = EIO; // the zipfile shrank under the run
            return false;
        }
        if (errno == EINTR)
            continue;
        if (inAt == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            break;
        return false;
    }
    std::vector<unsigned char> buffer;
    while (static_cast<uint64_t>(inAt) < length) {
        buffer.resize(kCopyBuffer);
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(kCopyBuffer, length - static_cast<uint64_t>(inAt)));
        const ssize_t got = pread(in, buffer.data(), want, inAt);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(got)))
            return false;
        inAt += got;
    }
    return true;
}

} // namespace

std::optional<CommentCopyPlan> PlanCommentCopy(const std::string& zipPath, const struct stat& found,
                                               uint64_t entries, std::string_view oldComment) {
    CommentCopyPlan plan;
    plan.zipfile.Reset(open(zipPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!plan.zipfile.Valid() || fstat(plan.zipfile.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_dev != found.st_dev || info.st_ino != found.st_ino)
        return std::nullopt;
    const auto size = static_cast<uint64_t>(info.st_size);
    tools::EndRecords records;
    std::vector<unsigned char> end;
    if (!tools::FindEndRecords(plan.zipfile.Get(), size, records) || records.entries != entries ||
        !tools::ReadExactly(plan.zipfile.Get(), records.endPos, static_cast<size_t>(size - records.endPos),
                            end))
        return std::nullopt;
    const uint64_t commentLength = tools::GetLittleEndian(end, kCommentLengthAt, 2);
    if (end.size() != kEndRecordSize + commentLength ||
        std::string_view(reinterpret_cast<const char*>(end.data()) + kEndRecordSize, commentLength) !=
            oldComment)
        return std::nullopt;
    end.resize(kCommentLengthAt);
    plan.endPos = records.endPos;
    plan.head = std::move(end);
    plan.mode = info.st_mode & 0777;
    return plan;
}

bool WriteCommentCopy(const CommentCopyPlan& plan, const std::string& zipPath, const std::string& comment) {
    std::string temporary;
    tools::UniqueFd out = ZipTemporaries(zipPath).Make(temporary);
    if (!out.Valid())
        return false;
    const unsigned char length[2] = {static_cast<unsigned char>(comment.size() & 0xff),
                                     static_cast<unsigned char>(comment.size() >> 8)};
    bool written = CopyStart(plan.zipfile.Get(), out.Get(), plan.endPos) &&
                   WriteAll(out.Get(), plan.head.data(), plan.head.size()) &&
                   WriteAll(out.Get(), length, 2) && WriteAll(out.Get(), comment.data(), comment.size()) &&
                   fchmod(out.Get(), plan.mode) == 0;
    int error = errno;
    // a file system may report a failed write only when the file is closed
    if (close(out.Release()) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), zipPath.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written)
        unlink(temporary.c_str());
    tools::DisarmTemporary();
    errno = error;
    return written;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommentCopy.h"

#include "EndRecords.h"
#include "Interrupt.h"
#include "OutputWrites.h"
#include "ZipTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Changes a zipfile's comment by copying the file with a new ending, leaving its members and
// directory as they are. PlanCommentCopy opens the zipfile, checks that it is what the caller
// expects and keeps the descriptor, the end record's position and its first 20 bytes.
// WriteCommentCopy then writes a temporary from that plan and renames it over the zipfile.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCommentLengthAt = 20;
} // namespace

std::optional<CommentCopyPlan> PlanCommentCopy(const std::string& zipPath, const struct stat& found,
                                               uint64_t entries, std::string_view oldComment) {
    CommentCopyPlan plan;
    plan.zipfile.Reset(open(zipPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // The device and inode must equal the caller's earlier stat, so a path that now leads to
    // another file gives no plan.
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
    // The end record and the old comment must fill the file exactly to its end. The size is tested
    // first, so the view below stays within the buffer.
    if (end.size() != kEndRecordSize + commentLength ||
        std::string_view(reinterpret_cast<const char*>(end.data()) + kEndRecordSize, commentLength) !=
            oldComment)
        return std::nullopt;
    // Drops the old comment and its 2-byte length, which the new ones replace.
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
    // Low byte first: 300 becomes 2c 01. Two bytes hold at most 65,535, so the comment must be no
    // longer.
    const unsigned char length[2] = {static_cast<unsigned char>(comment.size() & 0xff),
                                     static_cast<unsigned char>(comment.size() >> 8)};
    const uint64_t at = plan.endPos + plan.head.size();
    bool written = tools::CopyRangeAt(plan.zipfile.Get(), 0, out.Get(), 0, plan.endPos) &&
                   tools::WriteAllAt(out.Get(), plan.head.data(), plan.head.size(), plan.endPos) &&
                   tools::WriteAllAt(out.Get(), length, 2, at) &&
                   tools::WriteAllAt(out.Get(), comment.data(), comment.size(), at + 2) &&
                   fchmod(out.Get(), plan.mode) == 0;
    // Saved at once, as close and unlink may overwrite errno before the caller reads it.
    int error = errno;
    // a file system may report a failed write only when the file is closed
    if (close(out.Release()) != 0 && written) {
        written = false;
        error = errno;
    }
    // The rename swaps the finished copy in as one step; until then the old zipfile stays at its
    // path.
    if (written && rename(temporary.c_str(), zipPath.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written)
        unlink(temporary.c_str());
    // By now the temporary has been renamed or its removal tried, so the interrupt cleanup has
    // nothing left to do for it.
    tools::DisarmTemporary();
    errno = error;
    return written;
}

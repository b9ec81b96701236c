// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipAssembler.h"

#include "CentralRecord.h"
#include "EndRecords.h"
#include "Interrupt.h"
#include "OldZipfile.h"
#include "OutputWrites.h"
#include "ZipTemporaries.h"
#include "ZipView.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

using namespace ziplayout;

// Builds the zipfile front to back, with position_ marking the end of the member data kept so far.
// Begin must succeed first; CopyRanges and then TakeSlice for each slice move position_ on, and
// Finish writes the directory from there. Central records wait in memory until then, split between
// replacements, found by old index, and additions, kept in the order taken. Failures travel
// through errno, so cleanup takes care to preserve it.
constexpr size_t kBufferSize = 1 << 20;
constexpr uint64_t kNoCount = 0xffff;

// Sequential writes through a buffer, from `at` on.
class BufferedWrites {
public:
    BufferedWrites(int fd, uint64_t at) : fd_(fd), at_(at) { buffer_.reserve(kBufferSize); }
    // Flushing before a block that doesn't fit keeps the bytes in order, also for one larger than
    // the buffer, which is then written directly at at_.
    bool Put(const unsigned char* data, size_t size) {
        if (buffer_.size() + size > kBufferSize && !Flush())
            return false;
        if (size > kBufferSize) {
            if (!tools::WriteAllAt(fd_, data, size, at_))
                return false;
            at_ += size;
            return true;
        }
        buffer_.insert(buffer_.end(), data, data + size);
        return true;
    }
    bool Flush() {
        if (!buffer_.empty() && !tools::WriteAllAt(fd_, buffer_.data(), buffer_.size(), at_))
            return false;
        at_ += buffer_.size();
        buffer_.clear();
        return true;
    }
    // Counts bytes still in the buffer, so sizes and offsets can be worked out before a flush.
    uint64_t End() const { return at_ + buffer_.size(); }

private:
    int fd_;
    uint64_t at_;
    std::vector<unsigned char> buffer_;
};

} // namespace

// Does nothing when Begin got no file or Finish has already dealt with it. The file is unlinked
// before it is disarmed, so an interrupt in between still finds it registered.
ZipAssembler::~ZipAssembler() {
    if (!out_.Valid() || finished_)
        return;
    const int error = errno;
    unlink(temporary_.c_str());
    tools::DisarmTemporary();
    errno = error;
}

bool ZipAssembler::Begin() {
    out_ = ZipTemporaries(zipPath_).Make(temporary_);
    return out_.Valid();
}

bool ZipAssembler::CopyRanges(int in, const std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
    for (const auto& [from, length] : ranges) {
        if (!tools::CopyRangeAt(in, from, out_.Get(), position_, length))
            return false;
        position_ += length;
    }
    return true;
}

bool ZipAssembler::TakeSlice(uint64_t length, const std::vector<int64_t>& replaces) {
    const uint64_t start = position_;
    tools::EndRecords records;
    std::vector<unsigned char> directory;
    // libzip's offsets count from the slice's start, which is what is in front of its directory
    if (!tools::FindEndRecords(out_.Get(), start + length, records) || records.base != start ||
        !tools::ReadExactly(out_.Get(), records.cdStart, static_cast<size_t>(records.cdSize), directory)) {
        errno = EIO;
        return false;
    }
    std::vector<unsigned char> record;
    size_t member = 0;
    for (size_t at = 0; at < directory.size(); ++member) {
        // The fixed header must fit before Length may read the record's size fields, and the whole
        // record must fit before it is copied.
        if (directory.size() - at < kCentralHeaderSize || member >= replaces.size() ||
            central_record::Length(directory.data() + at) > directory.size() - at) {
            errno = EIO;
            return false;
        }
        const size_t recordLength = central_record::Length(directory.data() + at);
        record.assign(directory.begin() + static_cast<std::ptrdiff_t>(at),
                      directory.begin() + static_cast<std::ptrdiff_t>(at + recordLength));
        at += recordLength;
        // In a slice starting at 1000, a member at offset 0 gets 1000 and one at 250 gets 1250.
        if (!central_record::SetOffset(record, central_record::Offset(record.data()) + start)) {
            errno = EFBIG;
            return false;
        }
        zip64Records_ = zip64Records_ || central_record::UsesZip64(record.data());
        if (replaces[member] >= 0) {
            replacingAt_.emplace_back(static_cast<uint64_t>(replaces[member]), replacing_.Add(record));
        } else {
            appended_.Add(record);
            ++appendedCount_;
        }
    }
    // Fewer records than expected would leave a replaced member without its new record, so the
    // counts must match exactly.
    if (member != replaces.size()) {
        errno = EIO;
        return false;
    }
    position_ = records.cdStart;
    return true;
}

bool ZipAssembler::Finish(const OldZipfile* old, const std::string& comment, mode_t mode) {
    const uint64_t directoryStart = position_;
    BufferedWrites out(out_.Get(), directoryStart);
    uint64_t count = 0;
    bool written = true;
    // Replacements were collected in the order they were added; the binary search below needs them
    // by old index.
    std::sort(replacingAt_.begin(), replacingAt_.end());
    if (old) {
        // Cleared so that a walk that fails without setting errno can be told apart and reported
        // as EIO.
        errno = 0;
        written = old->ForEachRecord([&](uint64_t index, std::vector<unsigned char>& record) {
            ++count;
            if (old->Replaced(index)) {
                // Zero is the lowest possible second value, so the search lands on the entry for
                // this index wherever its record lies in replacing_.
                const auto at = std::lower_bound(replacingAt_.begin(), replacingAt_.end(),
                                                 std::make_pair(index, size_t{0}));
                if (at == replacingAt_.end() || at->first != index) {
                    errno = EIO;
                    return false;
                }
                const unsigned char* replacement = replacing_.At(at->second);
                return out.Put(replacement, central_record::Length(replacement));
            }
            const uint64_t offset = central_record::Offset(record.data());
            // Dropping replaced members shifts the kept ones forward, so the offset is mapped to
            // where the copy put the member. An unmoved record isn't touched.
            const uint64_t moved = old->Moved(offset);
            if (moved != offset && !central_record::SetOffset(record, moved)) {
                errno = EFBIG;
                return false;
            }
            zip64Records_ = zip64Records_ || central_record::UsesZip64(record.data());
            return out.Put(record.data(), record.size());
        });
        if (!written && errno == 0)
            errno = EIO;
    }
    if (written) {
        appended_.ForEach([&](const unsigned char* record, size_t length) {
            // After a failed Put, written stays false and the remaining records are passed over.
            written = written && out.Put(record, length);
        });
        count += appendedCount_;
    }
    if (!written)
        return false;

    // Taken before the end records are added, so it covers the central records alone.
    const uint64_t size = out.End() - directoryStart;
    std::vector<unsigned char> end;
    // The limits themselves already need zip64, as those values are markers in the plain end
    // record: 65534 members fit, 65535 don't.
    tools::AppendEndRecords(
        end, count, size, directoryStart,
        zip64Records_ || count >= kNoCount || size >= kNoSize || directoryStart >= kNoSize, comment);
    // Truncating cuts off whatever a slice's own directory and end records left beyond the new
    // end. The mode is set while the descriptor is still open, before the file appears under its
    // final name.
    if (!out.Put(end.data(), end.size()) || !out.Flush() ||
        ftruncate(out_.Get(), static_cast<off_t>(out.End())) != 0 || fchmod(out_.Get(), mode) != 0)
        return false;
    // a file system may report a failed write only when the file is closed
    const bool placed = close(out_.Release()) == 0 && rename(temporary_.c_str(), zipPath_.c_str()) == 0;
    // Saved before the unlink and disarm, which could overwrite the reason for the failure.
    const int error = errno;
    if (!placed)
        unlink(temporary_.c_str());
    tools::DisarmTemporary();
    // Set even when the rename failed: the temporary has been dealt with here, and the destructor
    // must not unlink that path again.
    finished_ = true;
    errno = error;
    return placed;
}

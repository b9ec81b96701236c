// SPDX-License-Identifier: GPL-3.0-or-later
#include "SliceTarget.h"

#include "OutputWrites.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Answers libzip's source commands by writing one archive into a shared file descriptor, with
// positions counted from start_. A write session opens with BEGIN_WRITE, which resets the
// position, length and buffered run. Write then gathers touching or overlapping writes into that
// run, and COMMIT_WRITE flushes what is left. A failure is kept in error_ by Fail, and libzip
// fetches it with the ERROR command.
constexpr size_t kBufferSize = 1 << 20;

} // namespace

SliceTarget::SliceTarget(int fd, uint64_t start) : fd_(fd), start_(start) {
    zip_error_init(&error_);
}

zip_source_t* SliceTarget::Source(zip_error_t* error) {
    return zip_source_function_create(Callback, this, error);
}

zip_int64_t SliceTarget::Fail(int zipCode, int systemError) {
    zip_error_set(&error_, zipCode, systemError);
    return -1;
}

// On failure the run stays buffered and errno is left for the caller to pass to Fail. With nothing
// buffered it succeeds without a system call.
bool SliceTarget::Flush() {
    if (buffered_ > 0 && !tools::WriteAllAt(fd_, buffer_.data(), buffered_, start_ + bufferAt_))
        return false;
    buffered_ = 0;
    return true;
}

// With a run of 100 bytes at 0, a 4-byte rewrite at 14 changes the buffer in place and the run
// stays 100 long; a write at 200 would leave a gap, so the run is flushed and a new one begins at
// 200.
zip_int64_t SliceTarget::Write(const void* data, zip_uint64_t length) {
    // bytes that join or overwrite the buffered run stay in the buffer; others flush it first
    const bool joins = buffered_ > 0 && position_ >= bufferAt_ && position_ <= bufferAt_ + buffered_ &&
                       position_ + length - bufferAt_ <= kBufferSize;
    if (!joins && !Flush())
        return Fail(ZIP_ER_WRITE, errno);
    // A block this large can't have joined the run, so the buffer was flushed above and no older
    // buffered bytes can later land on top of it.
    if (length > kBufferSize) {
        if (!tools::WriteAllAt(fd_, data, length, start_ + position_))
            return Fail(ZIP_ER_WRITE, errno);
    } else {
        if (buffer_.empty())
            buffer_.resize(kBufferSize);
        if (buffered_ == 0)
            bufferAt_ = position_;
        const size_t at = position_ - bufferAt_;
        std::memcpy(buffer_.data() + at, data, length);
        buffered_ = std::max(buffered_, at + static_cast<size_t>(length));
    }
    position_ += length;
    // The furthest byte written, not the current position: going back to rewrite a header must not
    // shorten the slice.
    length_ = std::max(length_, position_);
    return static_cast<zip_int64_t>(length);
}

zip_int64_t SliceTarget::Callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& target = *static_cast<SliceTarget*>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
            ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
    case ZIP_SOURCE_STAT: {
        // an empty file: libzip, told to truncate, reads nothing of it
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = 0;
        st->valid = ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    // FREE has nothing to release, because the target belongs to whoever created it and is still
    // asked for Length() after libzip has freed the source.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // the run fails and its output goes; nothing more need be written
        target.buffered_ = 0;
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        target.position_ = target.length_ = target.buffered_ = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        return target.Write(data, length);
    case ZIP_SOURCE_SEEK_WRITE: {
        // The helper reads the seek request from data, resolves it against the current position
        // and length, and records its own error, so a negative result is passed on without Fail.
        const zip_int64_t at =
            zip_source_seek_compute_offset(target.position_, target.length_, data, length, &target.error_);
        if (at < 0)
            return -1;
        target.position_ = static_cast<uint64_t>(at);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(target.position_);
    case ZIP_SOURCE_COMMIT_WRITE:
        return target.Flush() ? 0 : target.Fail(ZIP_ER_WRITE, errno);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target.error_, data, length);
    default:
        return target.Fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

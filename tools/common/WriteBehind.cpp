// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteBehind.h"

#include <libdeflate.h>

namespace tools {

// The thread starts last, once the buffers are in `empty_`, because Work uses the queues at once.
// `out` is held by reference and must outlive this object.
WriteBehind::WriteBehind(BoundedWriter& out) : out_(out) {
    for (auto& buffer : buffers_) {
        buffer.reset(new char[kBuffer]);
        empty_.push_back(buffer.get());
    }
    thread_ = std::thread([this] { Work(); });
}

WriteBehind::~WriteBehind() {
    Finish();
}

char* WriteBehind::Empty() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Work gives queued buffers back even after a failed write, so a full queue cannot block this
    // wait for good.
    changed_.wait(lock, [this] { return !empty_.empty(); });
    char* buffer = empty_.back();
    empty_.pop_back();
    return buffer;
}

bool WriteBehind::Fill(char* buffer, size_t size) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (size == 0 || result_ != BoundedWriter::Result::Written)
            empty_.push_back(buffer);
        else
            full_.emplace_back(buffer, size);
        if (result_ != BoundedWriter::Result::Written)
            return false;
    }
    changed_.notify_all();
    return true;
}

BoundedWriter::Result WriteBehind::Finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    // The destructor calls Finish again after an explicit call, and a thread can be joined only
    // once. After the join `result_` and `crc_` no longer change, so they are read without the
    // lock.
    if (thread_.joinable())
        thread_.join();
    return result_;
}

void WriteBehind::Work() {
    for (;;) {
        std::pair<char*, size_t> next;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !full_.empty() || finishing_; });
            // Finishing ends the loop only when nothing is queued, so buffers handed over earlier
            // are still handled.
            if (full_.empty())
                return;
            next = full_.front();
            full_.pop_front();
        }
        BoundedWriter::Result written = BoundedWriter::Result::Written;
        // Read without the lock because only this thread changes `result_`. After a failure, later
        // buffers are neither checksummed nor written, just given back.
        if (result_ == BoundedWriter::Result::Written) {
            crc_ = static_cast<uint32_t>(libdeflate_crc32(crc_, next.first, next.second));
            written = out_.Write(next.first, next.second);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (result_ == BoundedWriter::Result::Written)
                result_ = written;
            empty_.push_back(next.first);
        }
        changed_.notify_all();
    }
}

} // namespace tools

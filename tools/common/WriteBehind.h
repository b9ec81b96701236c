// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a large member's data on a second thread while the first inflates what follows: for a
// member of hundreds of megabytes, inflating and writing each take a good part of the time, and
// together they need not take the sum. Bytes are written in order, checksummed as they go, and
// never past the declared size (the BoundedWriter's rule).
#include "MemberLimits.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tools {

class WriteBehind {
public:
    static constexpr size_t kBuffer = 1 << 18;

    explicit WriteBehind(BoundedWriter& out);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // A buffer of kBuffer bytes to fill; waits while every one is being written.
    char* Empty();
    // Hands `size` bytes of `buffer` over (0 gives it back unused). False once a write has failed.
    bool Fill(char* buffer, size_t size);
    // Waits for every write: the first failure, or Written. Then Crc() is the data's CRC-32.
    BoundedWriter::Result Finish();
    uint32_t Crc() const { return crc_; }

private:
    void Work();

    BoundedWriter& out_;
    std::array<std::unique_ptr<char[]>, 4> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char*> empty_;
    std::deque<std::pair<char*, size_t>> full_;
    bool finishing_ = false;
    BoundedWriter::Result result_ = BoundedWriter::Result::Written;
    uint32_t crc_ = 0;
    std::thread thread_;
};

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes members on worker threads once the extractor has checked them: it has made their
// directories, answered every question about them and read their compressed data; a worker inflates
// it, checks size and CRC, and only then gives the file its name. Each file is made unnamed
// (O_TMPFILE) in its directory and linked into place when whole, so a file that fails, or a run
// that is killed, leaves nothing. Results come back in member order, with their console lines.
#include "Handles.h"
#include "MadeDirs.h"

#include <zip.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tools {

struct WriteJob {
    zip_uint64_t index = 0;
    std::string memberName; // decoded, for messages
    std::string shown;      // the path shown on the console
    std::string leaf;       // the name to link in `dir`
    std::shared_ptr<UniqueFd> dir;
    std::unique_ptr<MadeDirs> made; // kept when the file lands, else removed at the end of the run
    unsigned mode = 0;
    bool haveMtime = false;
    time_t mtime = 0;
    uint64_t size = 0;
    uint32_t crc = 0;
    bool deflated = false; // else stored
    // Its name was not looked up (a directory this run made): should the member fail, a file that took
    // the name meanwhile (an earlier member of that name) is asked about first, in member order.
    bool nameUnchecked = false;
    std::vector<uint8_t> data;
};

enum class WriteResult { Written, DataError, DiskFull, RetryInOrder };

struct WriteDone {
    WriteJob job;
    WriteResult result = WriteResult::Written;
    std::string problem;   // when not written; when written, what of its mode or time could not be set
    bool announced = true; // its "Inflating:" line comes before the problem (the file was made)
};

class ParallelWriter {
public:
    // Members larger than this, compressed or not, are written in order by the extractor itself, their
    // line shown as they start: a large member takes long enough that its line must not wait for it.
    static constexpr uint64_t kLargestHeld = 4u << 20;

    explicit ParallelWriter(unsigned workers);
    ~ParallelWriter();
    ParallelWriter(const ParallelWriter&) = delete;
    ParallelWriter& operator=(const ParallelWriter&) = delete;

    // False once the file system has shown it can't make unnamed files: write in order instead.
    bool Usable() const { return usable_; }
    // Whether a job of `bytes` may be queued now; while not, take results with Next(..., true).
    bool HasRoom(uint64_t bytes) const;
    void Submit(WriteJob job);
    // The next result in member order, waiting for it when `wait`; false when there is none (yet).
    bool Next(WriteDone& done, bool wait);
    bool Idle() const { return pending_.empty(); }
    // Jobs not yet started are dropped, without a result.
    void Cancel();

private:
    struct Slot {
        WriteDone done;
        bool finished = false;
    };
    void Work();
    void Write(WriteDone& done);

    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable work_;              // workers wait for a job
    std::condition_variable room_;              // the extractor waits for room or a result
    std::deque<std::unique_ptr<Slot>> pending_; // in member order
    size_t nextToStart_ = 0;                    // index into pending_
    size_t finishedCount_ = 0;
    uint64_t heldBytes_ = 0;
    uint64_t heldLimit_;
    size_t countLimit_;
    bool stopping_ = false;
    unsigned idleWorkers_ = 0;
    bool waiting_ = false; // the extractor waits in Next
    std::atomic<bool> usable_;
};

} // namespace tools

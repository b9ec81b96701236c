// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParallelWriter.h"

#include "MemberLimits.h"
#include "RestoreAttributes.h"
#include "SystemProblem.h"
#include "UnnamedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace tools {

// Runs queued jobs on worker threads and returns their results in the order submitted. Submit
// appends a slot to pending_, a worker takes the one at nextToStart_, writes it without the lock
// and marks it finished, and Next pops the front once that is finished. mutex_ guards the counters
// and changes to the queue, but Idle reads the queue without it, so Submit, Next, Cancel and Idle
// belong to one thread. Four workers allow 32 MiB of held data and 64 unfinished jobs.
ParallelWriter::ParallelWriter(unsigned workers)
    : heldLimit_(uint64_t{workers} * 2 * kLargestHeld), countLimit_(size_t{workers} * 16),
      usable_(CanNameUnnamedFiles()) {
    for (unsigned i = 0; i < workers; ++i)
        threads_.emplace_back([this] { Work(); });
}

ParallelWriter::~ParallelWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that a worker about to sleep can't miss it. Workers look at it
        // only between jobs: a job under way is completed, one not started is dropped.
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool ParallelWriter::HasRoom(uint64_t bytes) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t unfinished = pending_.size() - finishedCount_;
    // An empty queue takes a job of whatever size, else one above the limit would wait forever.
    // Finished results hold no data but still count towards the last bound, 512 slots for four
    // workers.
    return pending_.empty() || (unfinished < countLimit_ && heldBytes_ + bytes <= heldLimit_ &&
                                pending_.size() < countLimit_ * 8);
}

void ParallelWriter::Submit(WriteJob job) {
    auto slot = std::make_unique<Slot>();
    slot->done.job = std::move(job);
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        heldBytes_ += slot->done.job.data.size();
        pending_.push_back(std::move(slot));
        wake = idleWorkers_ > 0; // a busy worker finds the job by itself
    }
    if (wake)
        work_.notify_one();
}

bool ParallelWriter::Next(WriteDone& done, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) {
        waiting_ = true;
        // An empty queue ends the wait too, as no worker would signal it. The last job to finish
        // brings the unfinished count to 0, so the signal in Work can't fail to come.
        room_.wait(lock, [this] { return pending_.empty() || pending_.front()->finished; });
        waiting_ = false;
    }
    if (pending_.empty() || !pending_.front()->finished)
        return false;
    done = std::move(pending_.front()->done);
    pending_.pop_front();
    --finishedCount_;
    // The index is relative to the front: with one slot popped, the job at 5 is now at 4.
    if (nextToStart_ > 0)
        --nextToStart_;
    return true;
}

void ParallelWriter::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only slots no worker has taken are removed; those started stay and still give their results
    // through Next.
    while (pending_.size() > nextToStart_) {
        heldBytes_ -= pending_.back()->done.job.data.size();
        pending_.pop_back();
    }
}

void ParallelWriter::Work() {
    for (;;) {
        Slot* slot;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idleWorkers_;
            work_.wait(lock, [this] { return stopping_ || nextToStart_ < pending_.size(); });
            --idleWorkers_;
            if (stopping_)
                return;
            // The pointer stays good without the lock: Next pops only finished slots, Cancel only
            // unstarted ones, and the deque moves pointers, not slots.
            slot = pending_[nextToStart_++].get();
        }
        // Noted now, because the data is freed before heldBytes_ is lowered.
        const uint64_t held = slot->done.job.data.size();
        Write(slot->done);
        WriteDone& done = slot->done;
        struct stat taken {};
        if (done.result != WriteResult::Written && done.result != WriteResult::RetryInOrder &&
            done.job.nameUnchecked &&
            fstatat(done.job.dir->Get(), done.job.leaf.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
            done.result = WriteResult::RetryInOrder;
            done.problem.clear();
        }
        // Swapped rather than cleared, which would keep the memory while the result waits its
        // turn.
        std::vector<uint8_t>().swap(slot->done.job.data);
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            heldBytes_ -= held;
            slot->finished = true;
            ++finishedCount_;
            // The extractor waits for the first result in member order. It is woken once half the
            // queue is done, not for every result, so it hands over jobs in batches instead of taking
            // turns with the writers one job at a time.
            wake =
                waiting_ && pending_.front()->finished && pending_.size() - finishedCount_ <= countLimit_ / 2;
        }
        if (wake)
            room_.notify_all();
    }
}

namespace {

// Stopped means that `write` refused a piece and has already recorded why.
enum class Inflated { Whole, Damaged, Stopped };

// Inflates the raw deflated `size` bytes at `data`, handing each piece to `write`, which answers false
// to stop.
template <typename Write> Inflated InflateInto(uint8_t* data, size_t size, Write& write) {
    // Negative window bits select raw deflate, without a zlib header or checksum, as zip members
    // are stored.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Inflated::Damaged;
    // one buffer a worker, not one for every member
    constexpr size_t kBuffer = 1 << 18;
    thread_local std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBuffer]);
    stream.next_in = data;
    stream.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    Inflated result = Inflated::Whole;
    while (result == Inflated::Whole && status != Z_STREAM_END) {
        stream.next_out = buffer.get();
        stream.avail_out = static_cast<uInt>(kBuffer);
        status = inflate(&stream, Z_NO_FLUSH);
        // All input is given at the start and the output buffer is emptied each round, so running
        // out of input before the end gives Z_BUF_ERROR and lands here.
        if (status != Z_OK && status != Z_STREAM_END)
            result = Inflated::Damaged; // also a stream cut short
        else if (!write(buffer.get(), kBuffer - stream.avail_out))
            result = Inflated::Stopped;
    }
    inflateEnd(&stream);
    return result;
}

} // namespace

// The result starts as Written, so a path that never calls fail is a success. The name comes after
// the size and CRC checks; until then closing the descriptor is enough to discard the file.
void ParallelWriter::Write(WriteDone& done) {
    WriteJob& job = done.job;
    auto fail = [&done](WriteResult result, std::string problem) {
        done.result = result;
        done.problem = std::move(problem);
    };
    UniqueFd fd(MakeUnnamedFile(job.dir->Get()));
    if (!fd.Valid()) {
        if (MakesNoUnnamedFiles(errno)) {
            usable_ = false; // no unnamed files here: the extractor writes in order, as before
            return fail(WriteResult::RetryInOrder, "");
        }
        done.announced = false;
        return fail(errno == ENOSPC || errno == EDQUOT ? WriteResult::DiskFull : WriteResult::DataError,
                    "can't create the file, " + DirectoryProblem(errno));
    }

    BoundedWriter out(fd.Get(), job.size);
    uint32_t crc = 0;
    // The CRC carries on from piece to piece. Each refusal calls fail first, so the callers below
    // just return.
    auto write = [&](const uint8_t* data, size_t size) {
        crc = static_cast<uint32_t>(libdeflate_crc32(crc, data, size));
        switch (out.Write(reinterpret_cast<const char*>(data), size)) {
        case BoundedWriter::Result::Written:
            return true;
        case BoundedWriter::Result::PastDeclared:
            fail(WriteResult::DataError, "more data than its declared size, a zip bomb");
            return false;
        case BoundedWriter::Result::DiskFull:
            fail(WriteResult::DiskFull, "disk full");
            return false;
        case BoundedWriter::Result::WriteError:
            break;
        }
        fail(WriteResult::DataError, "write error");
        return false;
    };
    if (!job.deflated) {
        if (!write(job.data.data(), job.data.size()))
            return;
    } else {
        const Inflated inflated = InflateInto(job.data.data(), job.data.size(), write);
        if (inflated == Inflated::Damaged)
            return fail(WriteResult::DataError, "damaged data");
        if (inflated == Inflated::Stopped)
            return;
    }
    // Surplus data was stopped in `write`; the total catches too little, say 90 bytes of a
    // declared 100.
    if (crc != job.crc || out.Total() != job.size)
        return fail(WriteResult::DataError, "CRC error");

    // Not a failure: the file is whole and gets its name; the problem comes back as a warning.
    std::string attributesLost = RestoreAttributes(fd.Get(), job.mode, job.haveMtime, job.mtime);
    // Whole and checked: now it gets its name. An existing name is never replaced here.
    if (!NameUnnamedFile(fd.Get(), job.dir->Get(), job.leaf)) {
        if (errno == ENOENT || errno == EEXIST) // its directory went, or a file of its name came
            return fail(WriteResult::RetryInOrder, "");
        return fail(errno == ENOSPC || errno == EDQUOT ? WriteResult::DiskFull : WriteResult::DataError,
                    "can't rename into place");
    }
    if (fd.Close() != 0) {
        // Saved before unlinkat can change it. The file already has its name here, so it must be
        // removed by that name.
        const int error = errno;
        unlinkat(job.dir->Get(), job.leaf.c_str(), 0);
        return fail(error == ENOSPC || error == EDQUOT ? WriteResult::DiskFull : WriteResult::DataError,
                    "write error");
    }
    done.problem = std::move(attributesLost);
}

} // namespace tools

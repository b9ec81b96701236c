#include "ParallelDeflater.h"

#include "Handles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {
constexpr uint64_t kMemoryBudget = 512u << 20;
}

ParallelDeflater::ParallelDeflater(int level) : level_(level) {}

ParallelDeflater::~ParallelDeflater() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

size_t ParallelDeflater::Add(const std::string& path, uint64_t expectedSize) {
    DeflateJob job;
    job.path = path;
    job.expectedSize = expectedSize;
    job.streamed = expectedSize > kLargestHeld;
    job.done = job.streamed;
    jobs_.push_back(std::move(job));
    return jobs_.size() - 1;
}

void ParallelDeflater::Start() {
    started_ = true;
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    window_ = count * 4;
    for (unsigned i = 0; i < count && i < jobs_.size(); ++i)
        threads_.emplace_back([this] { Work(); });
}

DeflateJob& ParallelDeflater::Wait(size_t job) {
    if (!started_ && !jobs_[job].done) {
        // asked before the workers run: do it here rather than wait for nobody
        Deflate(jobs_[job]);
        jobs_[job].done = true;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (job + 1 > requested_) {
        requested_ = job + 1;
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return jobs_[job].done; });
    return jobs_[job];
}

void ParallelDeflater::Release(size_t job) {
    std::lock_guard<std::mutex> lock(mutex_);
    DeflateJob& done = jobs_[job];
    heldBytes_ -= std::min<uint64_t>(heldBytes_, done.compressed.capacity());
    std::vector<unsigned char>().swap(done.compressed);
    changed_.notify_all();
}

void ParallelDeflater::Work() {
    for (;;) {
        size_t index;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            for (;;) {
                while (next_ < jobs_.size() && jobs_[next_].done)
                    ++next_;
                if (stopping_ || next_ >= jobs_.size())
                    return;
                // Stay a bounded distance ahead of libzip, in jobs and in memory held; the job libzip
                // waits for always goes.
                const bool wanted = next_ < requested_;
                const bool withinWindow = next_ < requested_ + window_;
                const bool withinMemory = heldBytes_ + jobs_[next_].expectedSize * 2 <= kMemoryBudget;
                if (wanted || (withinWindow && withinMemory))
                    break;
                changed_.wait(lock);
            }
            index = next_++;
            heldBytes_ += jobs_[index].expectedSize * 2;
        }
        DeflateJob& job = jobs_[index];
        Deflate(job);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            heldBytes_ -= std::min<uint64_t>(heldBytes_, job.expectedSize * 2);
            heldBytes_ += job.compressed.capacity();
            job.done = true;
        }
        changed_.notify_all();
    }
}

void ParallelDeflater::Deflate(DeflateJob& job) {
    tools::UniqueFd fd(open(job.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.Valid() || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        job.failed = true;
        job.failErrno = !fd.Valid() ? errno : EINVAL;
        return;
    }
    std::vector<unsigned char> input(static_cast<size_t>(job.expectedSize) + 1);
    size_t have = 0;
    for (;;) {
        if (have == input.size())
            input.resize(input.size() * 2);
        const ssize_t got = read(fd.Get(), input.data() + have, input.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            job.failed = true;
            job.failErrno = errno;
            return;
        }
        if (got == 0)
            break;
        have += static_cast<size_t>(got);
    }
    fd.Reset();
    job.size = have;
    job.crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), input.data(), static_cast<uInt>(have)));

    z_stream stream{};
    if (deflateInit2(&stream, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        job.failed = true;
        job.failErrno = ENOMEM;
        return;
    }
    job.compressed.resize(deflateBound(&stream, have));
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(have);
    stream.next_out = job.compressed.data();
    stream.avail_out = static_cast<uInt>(job.compressed.size());
    const int status = deflate(&stream, Z_FINISH);
    job.compressed.resize(stream.total_out);
    job.compressed.shrink_to_fit();
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        job.failed = true;
        job.failErrno = ENOMEM;
    }
}

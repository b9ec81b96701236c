#pragma once
// Deflates the files of a run on all processors ahead of libzip, which then copies the finished
// data into the zipfile in its own order. Files too large to hold in memory are left to libzip.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct DeflateJob {
    std::string path;
    uint64_t expectedSize = 0;
    bool streamed = false; // left to libzip
    // results, valid once done
    bool done = false;
    bool failed = false;
    int failErrno = 0;
    uint32_t crc = 0;
    uint64_t size = 0;
    std::vector<unsigned char> compressed;
};

class ParallelDeflater {
public:
    static constexpr uint64_t kLargestHeld = 32u << 20;

    explicit ParallelDeflater(int level);
    ~ParallelDeflater();
    ParallelDeflater(const ParallelDeflater&) = delete;
    ParallelDeflater& operator=(const ParallelDeflater&) = delete;

    // Jobs in the order libzip will ask for them; then Start().
    size_t Add(const std::string& path, uint64_t expectedSize);
    void Start();
    // Blocks until the job is finished.
    DeflateJob& Wait(size_t job);
    // Frees the job's data once libzip has copied it.
    void Release(size_t job);

private:
    void Work();
    void Deflate(DeflateJob& job);

    int level_;
    std::deque<DeflateJob> jobs_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;      // next job a worker takes
    size_t requested_ = 0; // one past the furthest job libzip has asked for
    size_t window_ = 0;
    uint64_t heldBytes_ = 0;
    bool stopping_ = false;
    bool started_ = false;
};

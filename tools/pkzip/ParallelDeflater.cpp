// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParallelDeflater.h"

#include "DeflateJoin.h"
#include "Handles.h"
#include "Processors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Maximal compression is libdeflate's level 10, which searches for the best parse: most of what
// its levels 11 and 12 gain at nearly twice their speed. That search clears about 2 MB of tables
// for every call, so a file that fits in kSmallInput is deflated with level 9's hash chains, which
// give it nearly as much at a fifth of the cost.
constexpr size_t kSmallInput = 64u << 10;

int LibdeflateLevel(int level, size_t input) {
    if (level >= 9)
        return input <= kSmallInput ? 9 : 10;
    return std::clamp(level, 1, 9);
}

// The final, empty stored block that ends a stream written without the compressor.
constexpr uint8_t kFinalEmptyBlock[] = {0x01, 0x00, 0x00, 0xff, 0xff};

} // namespace

struct ParallelDeflater::Worker {
    explicit Worker(int pkzipLevel) : level(pkzipLevel) {}
    ~Worker() {
        for (libdeflate_compressor* compressor : compressors) {
            if (compressor)
                libdeflate_free_compressor(compressor);
        }
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // made when first needed: a worker that sees only small files never holds the large one
    libdeflate_compressor* Compressor(size_t inputSize) {
        const int wanted = LibdeflateLevel(level, inputSize);
        libdeflate_compressor*& compressor = compressors[static_cast<size_t>(wanted)];
        if (!compressor)
            compressor = libdeflate_alloc_compressor(wanted);
        return compressor;
    }

    uint8_t* Input(size_t size) {
        if (size > inputCapacity) {
            input.reset(new uint8_t[size]);
            inputCapacity = size;
        }
        return input.get();
    }
    uint8_t* Output(size_t size) {
        if (size > outputCapacity) {
            output.reset(new uint8_t[size]);
            outputCapacity = size;
        }
        return output.get();
    }

    int level;
    std::array<libdeflate_compressor*, 13> compressors{};
    std::unique_ptr<uint8_t[]> input;
    size_t inputCapacity = 0;
    std::unique_ptr<uint8_t[]> output;
    size_t outputCapacity = 0;
};

ParallelDeflater::ParallelDeflater(int level, unsigned workers)
    : level_(level), workerCount_(workers > 0 ? workers : tools::UsableProcessors()) {
    // Room for about four blocks a worker: enough that a worker rarely waits for the one ahead of
    // it, and a bound that no input can raise.
    windowLimit_ = uint64_t{kBlockSize} * workerCount_ * 4;
    windowCountLimit_ = 64 * static_cast<size_t>(workerCount_);
}

ParallelDeflater::~ParallelDeflater() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    space_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

size_t ParallelDeflater::Add(const std::string& path, uint64_t plannedSize, dev_t device, ino_t inode) {
    File file;
    file.path = &path;
    file.plannedSize = plannedSize;
    file.device = device;
    file.inode = inode;
    files_.push_back(std::move(file));
    return files_.size() - 1;
}

int ParallelDeflater::OpenChecked(const File& file, int& error) {
    tools::UniqueFd fd(open(file.path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.Valid() || fstat(fd.Get(), &info) != 0) {
        error = errno;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
        return -1;
    }
    if (info.st_dev != file.device || info.st_ino != file.inode) {
        error = kReplaced;
        return -1;
    }
    return fd.Release();
}

void ParallelDeflater::Start() {
    if (!threads_.empty())
        return;
    uint64_t blocks = 0;
    for (const File& file : files_)
        blocks += file.Blocks();
    const uint64_t count = std::min<uint64_t>(workerCount_, blocks);
    for (uint64_t i = 0; i < count; ++i)
        threads_.emplace_back([this] { Work(); });
}

bool ParallelDeflater::NextBlock(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        if (stopping_ || nextFile_ >= files_.size())
            return false;
        const File& file = files_[nextFile_];
        const uint64_t want = std::min<uint64_t>(kBlockSize, file.plannedSize - nextBlock_ * kBlockSize);
        // The block the consumer waits for always goes; the rest only within the window.
        if (window_.empty() || (window_.size() < windowCountLimit_ && windowBytes_ + want <= windowLimit_))
            return true;
        ++workersWaiting_;
        space_.wait(lock);
        --workersWaiting_;
    }
}

void ParallelDeflater::Work() {
    Worker worker(level_);
    for (;;) {
        size_t file;
        uint64_t block;
        Block* slot;
        int sharedFd = -1;
        int openError = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!NextBlock(lock))
                return;
            file = nextFile_;
            block = nextBlock_;
            if (++nextBlock_ == files_[file].Blocks()) {
                ++nextFile_;
                nextBlock_ = 0;
            }
            window_.emplace_back();
            slot = &window_.back();
            slot->length = static_cast<uint32_t>(
                std::min<uint64_t>(kBlockSize, files_[file].plannedSize - block * kBlockSize));
            windowBytes_ += slot->length;
            File& source = files_[file];
            if (source.Blocks() > 1) {
                // opened while its first block is taken, so that every later block finds it open
                if (block == 0) {
                    source.fd.Reset(OpenChecked(source, source.openError));
                    source.readsLeft = source.Blocks();
                }
                sharedFd = source.fd.Get();
                openError = source.openError;
            }
        }
        Block result;
        Deflate(worker, file, block, sharedFd, openError, result);
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            File& source = files_[file];
            if (source.Blocks() > 1 && --source.readsLeft == 0)
                source.fd.Reset();
            const uint32_t charged = slot->length;
            *slot = std::move(result);
            windowBytes_ -= charged;
            windowBytes_ += slot->length;
            slot->done = true;
            wake = consumerWaiting_ && slot == &window_.front();
        }
        if (wake)
            ready_.notify_one();
    }
}

void ParallelDeflater::Deflate(Worker& worker, size_t fileIndex, uint64_t block, int sharedFd, int openError,
                               Block& result) {
    const File& file = files_[fileIndex];
    const uint64_t offset = block * kBlockSize;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockSize, file.plannedSize - offset));
    tools::UniqueFd own;
    if (file.Blocks() == 1)
        own.Reset(OpenChecked(file, openError));
    const int fd = file.Blocks() == 1 ? own.Get() : sharedFd;
    if (fd < 0) {
        result.error = openError;
        result.final = true;
        return;
    }
    // A file that says it is empty may be one whose size the kernel does not know (/proc): it is
    // read to its end, within one block.
    const size_t capacity = file.plannedSize == 0 ? kBlockSize : want;
    uint8_t* input = worker.Input(capacity);
    size_t have = 0;
    while (have < capacity) {
        const ssize_t got = pread(fd, input + have, capacity - have, static_cast<off_t>(offset + have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.error = errno;
            result.final = true;
            return;
        }
        if (got == 0)
            break; // the file shrank: what there is ends it
        have += static_cast<size_t>(got);
    }
    own.Reset();
    result.length = static_cast<uint32_t>(have);
    result.final = have < capacity || block + 1 == file.Blocks();
    result.crc = static_cast<uint32_t>(libdeflate_crc32(0, input, have));

    size_t deflated = 0;
    uint8_t* output = nullptr;
    // the whole file's size decides, so that all its blocks are deflated alike
    if (libdeflate_compressor* compressor = worker.Compressor(std::max<uint64_t>(file.plannedSize, have))) {
        const size_t bound = libdeflate_deflate_compress_bound(compressor, have);
        output = worker.Output(bound);
        deflated = libdeflate_deflate_compress(compressor, input, have, output, bound);
    }
    if (deflated > 0) {
        result.data.reserve(deflated + 8);
        result.data.assign(output, output + deflated);
        if (result.final || deflatejoin::MakeNonFinal(result.data))
            return;
        result.data.clear();
    }
    // No compressor, or a stream that can't be joined: the block as it is.
    deflatejoin::AppendStoredPiece(result.data, input, have);
    if (result.final)
        result.data.insert(result.data.end(), std::begin(kFinalEmptyBlock), std::end(kFinalEmptyBlock));
}

ssize_t ParallelDeflater::Read(size_t file, void* data, size_t length, int& error) {
    if (file < readFile_ || file >= files_.size()) {
        error = EINVAL;
        return -1;
    }
    Start(); // read before the workers were started: start them rather than wait for nobody
    auto takeBlock = [this](Block& into) {
        std::unique_lock<std::mutex> lock(mutex_);
        consumerWaiting_ = true;
        ready_.wait(lock, [this] { return !window_.empty() && window_.front().done; });
        consumerWaiting_ = false;
        into = std::move(window_.front());
        windowBytes_ -= into.length;
        window_.pop_front();
        // Waiting workers are woken when half the window is free, not for each block: one wake-up
        // for many small files.
        const bool wake = workersWaiting_ > 0 && window_.size() <= windowCountLimit_ / 2 &&
                          windowBytes_ <= windowLimit_ / 2;
        lock.unlock();
        if (wake)
            space_.notify_all();
    };
    // Blocks left over from files before this one (a file that shrank) are dropped.
    while (readFile_ < file) {
        Block dropped;
        while (readBlock_ < files_[readFile_].Blocks()) {
            takeBlock(dropped);
            ++readBlock_;
        }
        ++readFile_;
        readBlock_ = 0;
        readEnded_ = false;
        haveCurrent_ = false;
    }
    File& reading = files_[file];
    auto* out = static_cast<uint8_t*>(data);
    size_t copied = 0;
    while (copied < length) {
        if (haveCurrent_ && currentPos_ < current_.data.size()) {
            const size_t count = std::min(length - copied, current_.data.size() - currentPos_);
            std::memcpy(out + copied, current_.data.data() + currentPos_, count);
            currentPos_ += count;
            copied += count;
            continue;
        }
        haveCurrent_ = false;
        if (readEnded_)
            break;
        takeBlock(current_);
        ++readBlock_;
        if (current_.error != 0) {
            readEnded_ = true;
            error = current_.error;
            return -1;
        }
        reading.crc = reading.size == 0
                          ? current_.crc
                          : static_cast<uint32_t>(crc32_combine(reading.crc, current_.crc, current_.length));
        reading.size += current_.length;
        readEnded_ = current_.final;
        currentPos_ = 0;
        haveCurrent_ = true;
    }
    return static_cast<ssize_t>(copied);
}

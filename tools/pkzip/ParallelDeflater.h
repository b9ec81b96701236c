// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deflates the files of a run on all usable processors ahead of libzip, which copies the finished
// data into the zipfile in its own order, one file after the other. Every file is cut into blocks
// that are deflated independently (libdeflate) and joined into one stream, so one large file keeps
// every worker busy just as many small ones do. Results wait for libzip in a bounded window, so
// memory depends on the number of workers, not on the input. Each file is opened once, by the worker
// that takes its first block, checked to be the file that was found, and read through that one
// descriptor by every worker that takes one of its blocks: a file renamed over during the run is read
// whole as the one found, never joined from two files.
#include "Handles.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <vector>

class ParallelDeflater {
public:
    // What one worker deflates at a time. libdeflate's best-parse search touches memory in
    // proportion to its input up to about 300 KB, and every worker holds its own: at 128 KiB fifteen
    // workers stay near 60 MB, and the blocks lose under 2% against one stream.
    static constexpr uint32_t kBlockSize = 128u << 10;

    // `level` as the command line gives it, 1 to 9.
    explicit ParallelDeflater(int level, unsigned workers = 0);
    ~ParallelDeflater();
    ParallelDeflater(const ParallelDeflater&) = delete;
    ParallelDeflater& operator=(const ParallelDeflater&) = delete;

    // A read's error when the path no longer names the file that was found (the kernel's word for a
    // handle that no longer names its file).
    static constexpr int kReplaced = ESTALE;

    // Files in the order libzip will read them, then Start(). `path` must outlive the deflater; it must
    // still name the file found (`device` and `inode`) when it is opened. Exactly `plannedSize` bytes
    // are stored, fewer when the file shrinks meanwhile.
    size_t Add(const std::string& path, uint64_t plannedSize, dev_t device, ino_t inode);
    void Reserve(size_t files) { files_.reserve(files); }
    void Start();

    // The consumer's side, from one thread, file after file in the order added: copies up to
    // `length` bytes of the file's deflate stream; 0 at its end; -1 with `error` set when the file
    // could not be read.
    ssize_t Read(size_t file, void* data, size_t length, int& error);
    // Once Read has returned 0: the CRC-32 and length of the data stored.
    uint32_t Crc(size_t file) const { return files_[file].crc; }
    uint64_t Size(size_t file) const { return files_[file].size; }

private:
    struct File {
        const std::string* path = nullptr;
        uint64_t plannedSize = 0;
        dev_t device = 0;
        ino_t inode = 0;
        uint64_t Blocks() const { return std::max<uint64_t>(1, (plannedSize + kBlockSize - 1) / kBlockSize); }
        // A file of several blocks, from its first block taken until the reads of all its blocks are
        // done (a file of one block is opened by the worker that reads it).
        tools::UniqueFd fd;
        int openError = 0;
        uint64_t readsLeft = 0;
        // filled in by the consumer
        uint32_t crc = 0;
        uint64_t size = 0;
    };
    struct Block {
        std::vector<uint8_t> data; // deflated
        uint32_t crc = 0;
        uint32_t length = 0; // bytes of input
        bool final = false;
        bool done = false;
        int error = 0; // errno of a failed read
    };
    struct Worker;

    void Work();
    // Opens the file and checks it is the one found; -1 with `error` set when it is not.
    static int OpenChecked(const File& file, int& error);
    // A file of one block is opened here; one of several is read through its shared descriptor `fd`
    // (-1 when opening it failed with `openError`).
    void Deflate(Worker& worker, size_t file, uint64_t block, int fd, int openError, Block& result);
    bool NextBlock(std::unique_lock<std::mutex>& lock);

    int level_;
    unsigned workerCount_;
    std::vector<File> files_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable space_; // workers wait for room in the window
    std::condition_variable ready_; // the consumer waits for the first block in it
    unsigned workersWaiting_ = 0;
    bool consumerWaiting_ = false;
    // Blocks handed to workers and not yet taken by the consumer, in order: the window.
    std::deque<Block> window_;
    uint64_t windowBytes_ = 0; // input bytes of the blocks in the window
    uint64_t windowLimit_ = 0;
    size_t windowCountLimit_ = 0;
    size_t nextFile_ = 0; // next block a worker takes
    uint64_t nextBlock_ = 0;
    bool stopping_ = false;

    // consumer only
    size_t readFile_ = 0; // file being read
    uint64_t readBlock_ = 0;
    bool readEnded_ = false; // its final block has been taken
    Block current_;
    size_t currentPos_ = 0;
    bool haveCurrent_ = false;
};

#pragma once
// A libzip source that reads one file when the zipfile is written, names the file when reading
// fails (or when its path names another file than the one found), and counts what it read so that a
// move can tell a file that changed under it.
#include "Handles.h"
#include "ParallelDeflater.h"

#include <string>
#include <sys/stat.h>
#include <zip.h>

// One a file of the run, so it is kept small.
struct FileSourceState {
    const std::string* path = nullptr; // the collector's, which outlives the zipfile's close
    zip_uint64_t size = 0;             // as found
    time_t mtime = 0;
    dev_t device = 0; // of the file found, which is the one read
    ino_t inode = 0;
    tools::UniqueFd fd;
    zip_uint64_t bytesRead = 0;
    zip_uint64_t deflatedBytes = 0; // handed to libzip
    bool completed = false;
    bool failed = false;
    int failErrno = 0;
    zip_error_t error{};
    // Deflated by the deflater when set, else by libzip.
    ParallelDeflater* deflater = nullptr;
    size_t job = 0;
    int level = 6;
};

// `state` must outlive the zipfile's close.
zip_source_t* CreateFileSource(zip_t* archive, FileSourceState& state);

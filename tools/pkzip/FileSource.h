#pragma once
// A libzip source that reads one file when the zipfile is written, names the file when reading
// fails, and counts what it read so that a move can tell a file that changed under it.
#include "Handles.h"
#include "ParallelDeflater.h"

#include <string>
#include <sys/stat.h>
#include <zip.h>

struct FileSourceState {
    std::string path;
    std::string shown;
    struct stat info {};
    tools::UniqueFd fd;
    zip_uint64_t bytesRead = 0;
    bool completed = false;
    bool failed = false;
    int failErrno = 0;
    zip_error_t error{};
    // Deflated ahead by the deflater unless its job is left to libzip.
    ParallelDeflater* deflater = nullptr;
    size_t job = 0;
    size_t position = 0;
    int level = 6;
};

// `state` must outlive the zipfile's close.
zip_source_t* CreateFileSource(zip_t* archive, FileSourceState& state);

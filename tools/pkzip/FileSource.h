// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A libzip source that reads one file when the zipfile is written, names the file when reading
// fails (or when its path names another file than the one found), and counts what it read so that a
// move can tell a file that changed under it.
#include "FileCollector.h"
#include "Handles.h"
#include "ParallelDeflater.h"

#include <string>
#include <sys/stat.h>
#include <zip.h>

// One a file of the run, so it is kept small: what was found of the file is the collector's.
struct FileSourceState {
    const Candidate* file = nullptr; // the collector's, which outlives the zipfile's close
    zip_uint64_t bytesRead = 0;
    zip_uint64_t deflatedBytes = 0; // handed to libzip
    zip_error_t error{};
    // Deflated by the deflater when set, else by libzip.
    ParallelDeflater* deflater = nullptr;
    size_t job = 0;
    tools::UniqueFd fd;
    int failErrno = 0;
    int level = 6;
    bool completed = false;
    bool failed = false;

    const std::string& Path() const { return file->source; }
    zip_uint64_t Size() const { return static_cast<zip_uint64_t>(file->info.st_size); }
};

// `state` must outlive the zipfile's close.
zip_source_t* CreateFileSource(zip_t* archive, FileSourceState& state);

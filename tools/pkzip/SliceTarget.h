// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive that libzip writes for one slice of a run's members, written straight into the run's
// output file from `start` on: libzip sees a file of its own that begins there, writes its members,
// goes back over their local headers and writes its directory, and the assembler then takes the slice
// from where it lies, with no copy. Writes go through a buffer that also takes libzip's rewrites of
// the headers it has just written, so that many small members cost few system calls.
#include <cstdint>
#include <vector>
#include <zip.h>

class SliceTarget {
public:
    SliceTarget(int fd, uint64_t start);
    SliceTarget(const SliceTarget&) = delete;
    SliceTarget& operator=(const SliceTarget&) = delete;

    // The source for zip_open_from_source(); it must not outlive this target. libzip frees it.
    zip_source_t* Source(zip_error_t* error);
    // Bytes the slice covers from `start`, once libzip has committed it.
    uint64_t Length() const { return length_; }

private:
    static zip_int64_t Callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t Write(const void* data, zip_uint64_t length);
    bool Flush();
    zip_int64_t Fail(int zipCode, int systemError);

    int fd_;
    uint64_t start_;
    uint64_t position_ = 0; // libzip's, from start_
    uint64_t length_ = 0;
    std::vector<unsigned char> buffer_;
    uint64_t bufferAt_ = 0; // where the buffered bytes go, from start_
    size_t buffered_ = 0;
    zip_error_t error_{};
};

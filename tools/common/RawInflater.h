// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inflates a deflated member from its data as stored, for a member large enough that the way it is
// read shows: libzip's own inflating reads through small buffers and checks a CRC that the extractor
// checks again anyway.
#include "Handles.h"

#include <cstdint>
#include <memory>
#include <zlib.h>

namespace tools {

class RawInflater {
public:
    enum class Problem { None, Damaged, EndOfZipfile };

    // `stored`: the member opened with ZIP_FL_COMPRESSED.
    explicit RawInflater(ZipFilePtr stored);
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    // As zip_fread: the bytes inflated into `out`, 0 at the end of the stream, -1 with Failure() set.
    int64_t Read(char* out, size_t size);
    Problem Failure() const { return problem_; }

private:
    static constexpr size_t kInput = 1 << 20;
    ZipFilePtr stored_;
    z_stream stream_{};
    bool ready_ = false;
    bool inputDone_ = false;
    bool ended_ = false;
    Problem problem_ = Problem::None;
    std::unique_ptr<unsigned char[]> input_;
};

} // namespace tools

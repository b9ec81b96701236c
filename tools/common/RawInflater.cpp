// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawInflater.h"

namespace tools {

// Inflates a member's stored bytes as a raw deflate stream, a piece per Read. Read refills input_
// through zip_fread whenever zlib has used it up; stream_ and the flags carry the state from call
// to call. Once the stream has ended Read returns 0, and once it has failed, -1 each time.
RawInflater::RawInflater(ZipFilePtr stored) : stored_(std::move(stored)), input_(new unsigned char[kInput]) {
    ready_ = stored_ && inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
}

RawInflater::~RawInflater() {
    if (ready_)
        inflateEnd(&stream_);
}

int64_t RawInflater::Read(char* out, size_t size) {
    if (!ready_) {
        problem_ = Problem::Damaged;
        return -1;
    }
    if (problem_ != Problem::None)
        return -1;
    if (ended_ || size == 0)
        return 0;
    stream_.next_out = reinterpret_cast<unsigned char*>(out);
    // `size` must fit uInt, or the count is cut.
    stream_.avail_out = static_cast<uInt>(size);
    while (stream_.avail_out > 0) {
        if (stream_.avail_in == 0 && !inputDone_) {
            const zip_int64_t got = zip_fread(stored_.get(), input_.get(), kInput);
            if (got < 0) {
                // Bytes this call had already inflated are not reported.
                problem_ = Problem::EndOfZipfile;
                return -1;
            }
            // No more stored data, but inflate still runs, as it may hold output not yet
            // delivered.
            inputDone_ = got == 0;
            stream_.next_in = input_.get();
            stream_.avail_in = static_cast<uInt>(got);
        }
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        // the stored data ran out before the stream's end, or is not deflate data
        if ((status == Z_BUF_ERROR && inputDone_) || (status != Z_OK && status != Z_BUF_ERROR)) {
            problem_ = Problem::Damaged;
            return -1;
        }
    }
    return static_cast<int64_t>(size - stream_.avail_out);
}

} // namespace tools

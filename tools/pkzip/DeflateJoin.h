// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joins separately deflated pieces of one file into a single deflate stream. Each piece is a
// complete stream of its own (libdeflate has no flush); all but the last lose their final-block
// mark and gain an empty stored block, which ends them on a byte boundary so that the next piece's
// first block follows directly.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace deflatejoin {

// Where the last block of a complete deflate stream starts and where its end-of-block code ends,
// in bits from the start. False when the data is not one well-formed stream.
struct StreamEnd {
    uint64_t finalHeaderBit = 0;
    uint64_t endBit = 0;
};
bool FindStreamEnd(const uint8_t* data, size_t size, StreamEnd& end);

// Turns a complete stream into a non-final piece ending on a byte boundary: clears the final-block
// bit and appends an empty stored block. False (the data unchanged) when the stream can't be read.
bool MakeNonFinal(std::vector<uint8_t>& stream);

// The piece as stored blocks, never final: the fallback when a compressed piece can't be joined.
void AppendStoredPiece(std::vector<uint8_t>& out, const uint8_t* data, size_t size);

} // namespace deflatejoin

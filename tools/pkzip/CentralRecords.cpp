// SPDX-License-Identifier: GPL-3.0-or-later
#include "CentralRecords.h"

#include "CentralRecord.h"

namespace {

// larger than the longest record (its fixed part and three fields of 65,535 bytes)
constexpr size_t kChunk = 4u << 20;

} // namespace

// Stores records in chunks and gives each a number for finding it again. Add reserves a chunk's
// full size up front, so later additions don't move stored bytes and pointers from At stay good. A
// place is chunk index times kChunk plus the offset within: offset 100 in chunk 2 gives 8,388,708,
// which At divides back.
size_t CentralRecords::Add(const std::vector<unsigned char>& record) {
    if (chunks_.empty() || chunks_.back().size() + record.size() > kChunk) {
        chunks_.emplace_back();
        chunks_.back().reserve(kChunk);
    }
    std::vector<unsigned char>& chunk = chunks_.back();
    const size_t place = (chunks_.size() - 1) * kChunk + chunk.size();
    chunk.insert(chunk.end(), record.begin(), record.end());
    return place;
}

const unsigned char* CentralRecords::At(size_t place) const {
    return chunks_[place / kChunk].data() + place % kChunk;
}

void CentralRecords::ForEach(const std::function<void(const unsigned char*, size_t)>& each) const {
    for (const std::vector<unsigned char>& chunk : chunks_) {
        // Records carry no separator; the length in each one's fixed part leads to the next.
        for (size_t at = 0; at < chunk.size();) {
            const size_t length = central_record::Length(chunk.data() + at);
            each(chunk.data() + at, length);
            at += length;
        }
    }
}

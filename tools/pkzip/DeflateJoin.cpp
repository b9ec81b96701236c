// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeflateJoin.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <endian.h>

namespace deflatejoin {
namespace {

// Bits are read from the least significant end of each byte, as deflate packs them.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Bits past the end of the data read as zero and raise no error, so callers have to ask
    // Overrun. The window holds 64 bits and loses at most 7 to the shift below, which leaves far
    // more than the 16 bits that are the largest request here.
    uint32_t Peek(unsigned count) const {
        const size_t byte = static_cast<size_t>(pos_ >> 3);
        uint64_t window = 0;
        if (byte + sizeof(window) <= size_) {
            std::memcpy(&window, data_ + byte, sizeof(window));
            window = le64toh(window);
        } else {
            // Within eight bytes of the end the window is put together byte by byte, to stay
            // inside the data. When the position is already past the end, the loop body never runs
            // and the window stays 0.
            for (size_t i = 0; byte + i < size_ && i < sizeof(window); ++i)
                window |= static_cast<uint64_t>(data_[byte + i]) << (8 * i);
        }
        window >>= pos_ & 7;
        return static_cast<uint32_t>(window & ((uint64_t{1} << count) - 1));
    }
    void Skip(unsigned count) { pos_ += count; }
    uint32_t Get(unsigned count) {
        const uint32_t value = Peek(count);
        pos_ += count;
        return value;
    }
    // Rounds up to the next multiple of 8: 13 becomes 16, while 16 stays 16.
    void AlignToByte() { pos_ = (pos_ + 7) & ~uint64_t{7}; }
    uint64_t Position() const { return pos_; }
    // A position exactly at the end is no overrun, as a stream may use its last bit.
    bool Overrun() const { return pos_ > static_cast<uint64_t>(size_) * 8; }

private:
    const uint8_t* data_;
    size_t size_;
    uint64_t pos_ = 0;
};

// A canonical Huffman code as a table indexed by the next maxBits input bits.
class Decoder {
public:
    // Each length must be 0 to 15, 0 meaning that the symbol is unused. An entry holds the symbol
    // above four bits of code length, and the largest symbol, 287, fits the 16 bits easily.
    bool Build(const uint8_t* lengths, unsigned count) {
        std::array<unsigned, 16> perLength{};
        maxBits_ = 0;
        for (unsigned i = 0; i < count; ++i) {
            ++perLength[lengths[i]];
            maxBits_ = std::max<unsigned>(maxBits_, lengths[i]);
        }
        // Unused symbols take no code; counted, they would shift the first code of every length
        // below.
        perLength[0] = 0;
        // over-subscribed codes are invalid; incomplete ones occur (a single distance code)
        int left = 1;
        // `left` is the number of codes still free at this length. Lengths 1, 2, 2 give 2 - 1 = 1,
        // then 2 - 2 = 0, a complete code; lengths 1, 1, 1 give 2 - 3 = -1 and are refused.
        for (unsigned bits = 1; bits <= 15; ++bits) {
            left = left * 2 - static_cast<int>(perLength[bits]);
            if (left < 0)
                return false;
        }
        // An entry left at 0 has code length 0, which Decode takes as no code.
        table_.assign(size_t{1} << maxBits_, 0);
        std::array<unsigned, 16> next{};
        unsigned code = 0;
        // Finds the first code of each length. For lengths 1, 2, 2 the first one-bit code is 0 and
        // the first two-bit code is (0 + 1) << 1 = 2, so the symbols get 0, 10 and 11.
        for (unsigned bits = 1; bits <= 15; ++bits) {
            code = (code + perLength[bits - 1]) << 1;
            next[bits] = code;
        }
        for (unsigned symbol = 0; symbol < count; ++symbol) {
            const unsigned bits = lengths[symbol];
            if (bits == 0)
                continue;
            const unsigned value = next[bits]++;
            // Huffman codes are packed from their most significant bit, but Peek returns the first
            // bit read as the lowest one, so the code is mirrored: 10 is found at index 01.
            unsigned reversed = 0;
            for (unsigned i = 0; i < bits; ++i)
                reversed |= ((value >> i) & 1u) << (bits - 1 - i);
            // The index bits above the code belong to whatever follows it, so each combination of
            // them gets the entry. With maxBits_ 2, the one-bit code 0 fills indexes 0 and 2.
            for (size_t at = reversed; at < table_.size(); at += size_t{1} << bits)
                table_[at] = static_cast<uint16_t>((symbol << 4) | bits);
        }
        return true;
    }
    // The next symbol, or -1 for bits that are no code.
    int Decode(BitReader& in) const {
        if (maxBits_ == 0)
            return -1;
        const uint16_t entry = table_[in.Peek(maxBits_)];
        if ((entry & 15) == 0)
            return -1;
        // Only the code's own bits are consumed, although maxBits_ were looked at.
        in.Skip(entry & 15);
        return entry >> 4;
    }

private:
    std::vector<uint16_t> table_;
    unsigned maxBits_ = 0;
};

constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Follows the codes of one block to its end-of-block code without producing any output; only the
// number of bits that each code and its extra bits take matters here.
bool SkipCodes(BitReader& in, const Decoder& literals, const Decoder& distances) {
    for (;;) {
        // Past the end Peek keeps giving zeros, which may well decode as a literal, so without
        // this check truncated data could keep the loop running forever.
        if (in.Overrun())
            return false;
        const int symbol = literals.Decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 256)
            continue;
        if (symbol == 256)
            return true;
        // The fixed code also has symbols 286 and 287, which stand for no length: 286 - 257 = 29
        // is already outside the table.
        if (symbol - 257 >= static_cast<int>(kLengthExtra.size()))
            return false;
        in.Skip(kLengthExtra[static_cast<size_t>(symbol - 257)]);
        const int distance = distances.Decode(in);
        if (distance < 0 || distance >= static_cast<int>(kDistanceExtra.size()))
            return false;
        in.Skip(kDistanceExtra[static_cast<size_t>(distance)]);
    }
}

bool ReadDynamicCodes(BitReader& in, Decoder& literals, Decoder& distances) {
    const unsigned literalCount = in.Get(5) + 257;
    const unsigned distanceCount = in.Get(5) + 1;
    const unsigned lengthCodeCount = in.Get(4) + 4;
    // The five-bit fields can say up to 288 and 32. These limits also keep both counts within
    // `lengths` below.
    if (literalCount > 286 || distanceCount > 30)
        return false;
    static constexpr std::array<uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<uint8_t, 19> lengthCodeLengths{};
    for (unsigned i = 0; i < lengthCodeCount; ++i)
        lengthCodeLengths[kOrder[i]] = static_cast<uint8_t>(in.Get(3));
    Decoder lengthCodes;
    if (!lengthCodes.Build(lengthCodeLengths.data(), 19))
        return false;
    // Literal and distance lengths are one sequence, as a repeat may run from the first group into
    // the second.
    std::array<uint8_t, 286 + 30> lengths{};
    unsigned have = 0;
    while (have < literalCount + distanceCount) {
        if (in.Overrun())
            return false;
        const int symbol = lengthCodes.Decode(in);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[have++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        unsigned times;
        if (symbol == 16) {
            if (have == 0)
                return false;
            repeated = lengths[have - 1];
            times = 3 + in.Get(2);
        } else if (symbol == 17) {
            times = 3 + in.Get(3);
        } else {
            times = 11 + in.Get(7);
        }
        // Refuses a run that goes past the announced lengths, before anything is written.
        if (have + times > literalCount + distanceCount)
            return false;
        std::fill_n(lengths.begin() + have, times, repeated);
        have += times;
    }
    if (lengths[256] == 0)
        return false; // no end-of-block code
    // A block of literals alone may have no distance code at all. Build accepts that, and Decode
    // fails only if a distance is then asked for.
    return literals.Build(lengths.data(), literalCount) &&
           distances.Build(lengths.data() + literalCount, distanceCount);
}

bool FixedCodes(Decoder& literals, Decoder& distances) {
    std::array<uint8_t, 288> lengths{};
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.end(), 8);
    std::array<uint8_t, 30> distanceLengths{};
    // Only 30 of the 32 five-bit codes are given out; the other two decode as -1.
    distanceLengths.fill(5);
    return literals.Build(lengths.data(), 288) && distances.Build(distanceLengths.data(), 30);
}

} // namespace

// Walks block by block, since the start of a block is known only once the one before it has been
// decoded. `end` is written on success only.
bool FindStreamEnd(const uint8_t* data, size_t size, StreamEnd& end) {
    BitReader in(data, size);
    Decoder fixedLiterals, fixedDistances, literals, distances;
    bool haveFixed = false;
    for (;;) {
        const uint64_t header = in.Position();
        const bool final = in.Get(1) != 0;
        const uint32_t type = in.Get(2);
        if (type == 0) {
            in.AlignToByte();
            const uint32_t length = in.Get(16);
            const uint32_t inverse = in.Get(16);
            // Truncated data fails here too, as two lengths read as zero are not complements.
            if ((length ^ inverse) != 0xffff)
                return false;
            in.Skip(length * 8);
        } else if (type == 1) {
            if (!haveFixed && !FixedCodes(fixedLiterals, fixedDistances))
                return false;
            haveFixed = true;
            if (!SkipCodes(in, fixedLiterals, fixedDistances))
                return false;
        } else if (type == 2) {
            if (!ReadDynamicCodes(in, literals, distances) || !SkipCodes(in, literals, distances))
                return false;
        } else {
            return false;
        }
        if (in.Overrun())
            return false;
        if (final) {
            end.finalHeaderBit = header;
            end.endBit = in.Position();
            return true;
        }
    }
}

bool MakeNonFinal(std::vector<uint8_t>& stream) {
    StreamEnd end;
    if (!FindStreamEnd(stream.data(), stream.size(), end))
        return false;
    // For a header at bit 13 this clears bit 5 of byte 1.
    stream[end.finalHeaderBit >> 3] &= static_cast<uint8_t>(~(1u << (end.finalHeaderBit & 7)));
    // The stored block's three header bits (not final, type 0) are zeros after the last code,
    // then zeros to the byte boundary, then LEN 0 and its complement.
    const size_t kept = static_cast<size_t>((end.endBit + 3 + 7) / 8);
    // Rounds the end plus three header bits up to whole bytes: an end at bit 21 keeps 3 bytes, one
    // at bit 22 needs 4, so the stream may grow here.
    stream.resize(kept);
    const unsigned usedInLast = static_cast<unsigned>(end.endBit - (end.endBit & ~uint64_t{7}));
    const size_t lastUsedByte = static_cast<size_t>(end.endBit >> 3);
    // The bits after the last code may hold anything, and the next block's header is read from
    // them. With an end at bit 21, the mask 0x1f keeps five bits.
    if (usedInLast > 0)
        stream[lastUsedByte] &= static_cast<uint8_t>((1u << usedInLast) - 1);
    for (size_t i = lastUsedByte + (usedInLast > 0 ? 1 : 0); i < kept; ++i)
        stream[i] = 0;
    stream.insert(stream.end(), {0x00, 0x00, 0xff, 0xff});
    return true;
}

// `out` must be empty or end on a byte boundary between blocks, as MakeNonFinal leaves it. An
// empty piece still gives one empty block.
void AppendStoredPiece(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
    do {
        // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465.
        const size_t length = std::min<size_t>(size, 0xffff);
        out.push_back(0x00); // not final, stored, padded
        out.push_back(static_cast<uint8_t>(length & 0xff));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(~length & 0xff));
        out.push_back(static_cast<uint8_t>((~length >> 8) & 0xff));
        out.insert(out.end(), data, data + length);
        data += length;
        size -= length;
    } while (size > 0);
}

} // namespace deflatejoin

// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalScan.h"

#include "EndRecords.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace tools {

namespace {

using ziplayout::kFlagDescriptor;
using ziplayout::kLocalSignature;
using ziplayout::kNoSize;
constexpr uint64_t kLocalHeaderSize = ziplayout::kLocalHeaderSize;
constexpr ziplayout::SignatureBytes kDescriptorBytes = ziplayout::BytesOf(ziplayout::kDescriptorSignature);
// Compared byte by byte with memchr and memcmp, so the search does not depend on the byte order of
// the machine.
constexpr const unsigned char* kDescriptorSignature = kDescriptorBytes.bytes;
constexpr size_t kSearchChunk = size_t{64} * 1024;

// A size left empty was not in the field; the caller then keeps the 32-bit value from the header.
struct Zip64Sizes {
    std::optional<uint64_t> uncompressed;
    std::optional<uint64_t> compressed;
};

// The zip64 field (header 0001) of a local extra field: the sizes whose 32-bit fields hold FFFFFFFF,
// in that order.
Zip64Sizes ReadZip64(const std::vector<unsigned char>& extra, bool wantUncompressed, bool wantCompressed) {
    Zip64Sizes sizes;
    // Each record is a 2-byte id, a 2-byte length and that many bytes. `at` grows by at least 4 a
    // turn, so even records of length 0 end the loop.
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint64_t id = GetLittleEndian(extra, at, 2);
        const uint64_t length = GetLittleEndian(extra, at + 2, 2);
        // A record that claims more than the extra field holds ends the walk, since nothing after
        // it can be located.
        if (at + 4 + length > extra.size())
            break;
        if (id == 1) {
            size_t value = at + 4;
            const size_t fieldEnd = at + 4 + length;
            // Only the wanted sizes are stored, packed from the front. With both wanted, the
            // compressed size is 8 bytes further on; with only the compressed one wanted, it comes
            // first. A field of 8 bytes when both are wanted gives just the uncompressed size.
            if (wantUncompressed && value + 8 <= fieldEnd) {
                sizes.uncompressed = GetLittleEndian(extra, value, 8);
                value += 8;
            }
            if (wantCompressed && value + 8 <= fieldEnd)
                sizes.compressed = GetLittleEndian(extra, value, 8);
            break;
        }
        at += 4 + length;
    }
    return sizes;
}

// `end` is an offset in the file, just past the descriptor; the other fields are its contents.
struct Descriptor {
    uint64_t end = 0;
    uint32_t crc = 0;
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
};

// The descriptor at `at`, with or without its signature, in the 4- or 8-byte form, when its compressed
// size is `length`; the wider form first for a zip64 member.
std::optional<Descriptor> DescriptorAt(int fd, uint64_t fileSize, uint64_t at, uint64_t length, bool zip64,
                                       bool signedOnly) {
    std::vector<unsigned char> bytes;
    const uint64_t available = fileSize > at ? fileSize - at : 0;
    // 24 bytes is the longest form: signature 4, CRC 4, two sizes of 8. Near the end of the file
    // fewer are asked for, and the size test below drops the forms that don't fit.
    if (!ReadExactly(fd, at, static_cast<size_t>(std::min<uint64_t>(available, 24)), bytes))
        return std::nullopt;
    const bool isSigned = bytes.size() >= 4 && std::memcmp(bytes.data(), kDescriptorSignature, 4) == 0;
    if (signedOnly && !isSigned)
        return std::nullopt;
    // The signed reading goes first. When the signature is there but `signedOnly` is not set, the
    // unsigned reading is still tried, because a CRC may happen to equal the signature's bytes.
    for (const bool signature : {true, false}) {
        if (signature != isSigned && (signature || signedOnly))
            continue;
        const size_t base = signature ? 4 : 0;
        // An 8-byte size below 4 GiB also passes the 4-byte test, and its zero upper half would
        // then be read as the uncompressed size. That is why the order of the widths matters for a
        // zip64 member.
        for (const int width : {zip64 ? 8 : 4, zip64 ? 4 : 8}) {
            const size_t size = base + 4 + 2 * static_cast<size_t>(width);
            if (bytes.size() < size || GetLittleEndian(bytes, base + 4, width) != length)
                continue;
            return Descriptor{at + size, static_cast<uint32_t>(GetLittleEndian(bytes, base, 4)), length,
                              GetLittleEndian(bytes, base + 4 + static_cast<size_t>(width), width)};
        }
    }
    return std::nullopt;
}

// A streamed member's end: the first signed descriptor after `dataStart` whose compressed size is its
// distance from there. Searched in chunks that overlap by a signature's length.
std::optional<Descriptor> FindDescriptor(int fd, uint64_t fileSize, uint64_t dataStart, bool zip64) {
    std::vector<unsigned char> chunk;
    for (uint64_t from = dataStart; from + 4 <= fileSize;) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(kSearchChunk, fileSize - from));
        if (!ReadExactly(fd, from, size, chunk))
            return std::nullopt;
        for (size_t i = 0; i + 4 <= size; ++i) {
            // The count `size - 3 - i` keeps a hit at least 4 bytes from the chunk's end, so the
            // memcmp below stays inside it. The loop condition keeps the count at 1 or more.
            const auto* hit = static_cast<const unsigned char*>(
                memchr(chunk.data() + i, kDescriptorSignature[0], size - 3 - i));
            if (!hit)
                break;
            i = static_cast<size_t>(hit - chunk.data());
            if (std::memcmp(hit, kDescriptorSignature, 4) != 0)
                continue;
            // Compressed data can contain the signature by chance, so a hit counts only when the
            // size after it equals its distance from the data's start. With `dataStart` 100 and a
            // hit at 350, the descriptor must say 250; otherwise the search goes on one byte
            // further.
            const uint64_t at = from + i;
            if (auto found = DescriptorAt(fd, fileSize, at, at - dataStart, zip64, true))
                return found;
        }
        if (size < kSearchChunk)
            break;
        // The last 3 bytes are read again: a full chunk of 65536 advances by 65533. A signature
        // cut by the chunk's end is then found whole at the start of the next one, and no position
        // is tested twice.
        from += size - 3;
    }
    return std::nullopt;
}

} // namespace

// Each turn reads one header at `p`, works out where that member ends and moves `p` there, which
// is always past the fixed header, so the walk advances. A header too short to use leaves `p` on
// it and adds no member; a member whose end is unknown is added as incomplete and `p` goes to the
// file's end.
ScanResult ScanLocalHeaders(int fd, uint64_t fileSize, uint64_t start) {
    ScanResult result;
    uint64_t p = start;
    std::vector<unsigned char> header, extra;
    while (p + 4 <= fileSize) {
        if (!ReadExactly(fd, p, 4, header) || GetLittleEndian(header, 0, 4) != kLocalSignature)
            break;
        FoundMember member;
        member.header = p;
        if (!ReadExactly(fd, p, kLocalHeaderSize, header))
            break; // too little of it to know a member by
        member.versionNeeded = static_cast<uint16_t>(GetLittleEndian(header, 4, 2));
        member.flags = static_cast<uint16_t>(GetLittleEndian(header, 6, 2));
        member.method = static_cast<uint16_t>(GetLittleEndian(header, 8, 2));
        member.time = static_cast<uint16_t>(GetLittleEndian(header, 10, 2));
        member.date = static_cast<uint16_t>(GetLittleEndian(header, 12, 2));
        member.crc = static_cast<uint32_t>(GetLittleEndian(header, 14, 4));
        const auto compressed32 = static_cast<uint32_t>(GetLittleEndian(header, 18, 4));
        const auto uncompressed32 = static_cast<uint32_t>(GetLittleEndian(header, 22, 4));
        const uint64_t nameLength = GetLittleEndian(header, 26, 2);
        const uint64_t extraLength = GetLittleEndian(header, 28, 2);
        member.dataStart = p + kLocalHeaderSize + nameLength + extraLength;
        if (member.dataStart > fileSize)
            break; // its name or extra field cut: too little of it to know a member by
        // The name overwrites `header`, so every field of the fixed part has to be taken out
        // before this.
        ReadExactly(fd, p + kLocalHeaderSize, static_cast<size_t>(nameLength), header);
        member.name.assign(header.begin(), header.end());
        ReadExactly(fd, p + kLocalHeaderSize + nameLength, static_cast<size_t>(extraLength), extra);
        member.compressedSize = compressed32;
        member.uncompressedSize = uncompressed32;
        // Besides sending the sizes to the extra field, this decides which descriptor width is
        // tried first.
        const bool zip64 = compressed32 == kNoSize || uncompressed32 == kNoSize;
        if (zip64) {
            const Zip64Sizes sizes = ReadZip64(extra, uncompressed32 == kNoSize, compressed32 == kNoSize);
            if (uncompressed32 == kNoSize && sizes.uncompressed)
                member.uncompressedSize = *sizes.uncompressed;
            if (compressed32 == kNoSize && sizes.compressed)
                member.compressedSize = *sizes.compressed;
        }

        const bool streamed = (member.flags & kFlagDescriptor) != 0;
        // A streamed member may still state its compressed size; then no search is needed and the
        // descriptor is looked for right after the data. The test comes after the zip64 sizes are
        // in, so a 0 from there leads to the search too.
        if (streamed && member.compressedSize == 0) {
            // The sizes follow the data: the member ends where its descriptor says it does.
            const std::optional<Descriptor> found = FindDescriptor(fd, fileSize, member.dataStart, zip64);
            if (!found) {
                result.members.push_back(member);
                p = fileSize;
                break;
            }
            member.crc = found->crc;
            member.compressedSize = found->compressed;
            member.uncompressedSize = found->uncompressed;
            member.end = found->end;
        } else {
            // Written as a subtraction, which can't wrap because `dataStart` was checked against
            // `fileSize`; a sum with a 64-bit size from the file could.
            if (member.compressedSize > fileSize - member.dataStart) {
                result.members.push_back(member);
                p = fileSize;
                break;
            }
            member.end = member.dataStart + member.compressedSize;
            if (streamed) {
                // The place is known here, so an unsigned descriptor is accepted as well. Its
                // compressed size must still agree with the header's. Only the CRC and the end are
                // taken from it.
                const std::optional<Descriptor> found =
                    DescriptorAt(fd, fileSize, member.end, member.compressedSize, zip64, false);
                if (!found) {
                    result.members.push_back(member);
                    p = fileSize;
                    break;
                }
                member.crc = found->crc;
                member.end = found->end;
            }
        }
        member.complete = true;
        result.members.push_back(member);
        p = member.end;
    }
    // A `start` beyond the file never enters the loop; the minimum brings it back to `fileSize`.
    result.stoppedAt = std::min(p, fileSize);
    return result;
}

} // namespace tools

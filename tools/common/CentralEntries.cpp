// SPDX-License-Identifier: GPL-3.0-or-later
#include "CentralEntries.h"

#include "EndRecords.h"
#include "base/ZipLayout.h"

#include <vector>
#include <zlib.h>

namespace tools {

namespace {

using ziplayout::kCentralSignature;
// Decodes one central directory record per call from a file descriptor. ReadCentralEntry checks
// the signature and that the record's stated lengths fit before the directory's end, fills the
// entry from the fixed part, then lets ApplyExtraFields correct it from the extra fields. The
// caller's position moves only on success, so calling again until the answer is false walks the
// directory.
constexpr size_t kCentralRecordSize = ziplayout::kCentralHeaderSize;
constexpr uint64_t kOverflowed = ziplayout::kNoSize;
constexpr uint64_t kZip64Field = 1;
constexpr uint64_t kUnicodePathField = 0x7075;
constexpr uint64_t kAesField = 0x9901;
constexpr uint64_t kAesMethod = 99;

const auto Get = GetLittleEndian;

struct Field {
    size_t data = 0; // where its data starts
    size_t end = 0;  // one past its data
};

// The first extra field of `id` in bytes [extraStart, extraEnd); like libzip, later ones of that id
// are not looked at.
bool FindField(const std::vector<unsigned char>& bytes, size_t extraStart, size_t extraEnd, uint64_t id,
               Field& found) {
    for (size_t field = extraStart; field + 4 <= extraEnd;) {
        // A field is a 2-byte id, a 2-byte data length and the data: a field at 10 with length 8
        // ends at 22, where the next one starts. A length that runs past extraEnd ends the search,
        // so a found field lies wholly inside the extra bytes.
        const size_t fieldEnd = field + 4 + Get(bytes, field + 2, 2);
        if (fieldEnd > extraEnd)
            return false;
        if (Get(bytes, field, 2) == id) {
            found = {field + 4, fieldEnd};
            return true;
        }
        field = fieldEnd;
    }
    return false;
}

void ApplyExtraFields(const std::vector<unsigned char>& bytes, size_t extraStart, size_t extraEnd,
                      CentralEntry& entry) {
    Field field;
    if (FindField(bytes, extraStart, extraEnd, kZip64Field, field)) {
        // the values that overflowed their 32-bit fields, in this order
        entry.zip64 = true;
        size_t value = field.data;
        // Only overflowed values take 8 bytes each, so their places depend on which ones did: if
        // just size and localOffset overflowed, they are at data and data + 8. A field cut short
        // leaves the remaining values as the fixed part gave them.
        for (uint64_t* target : {&entry.size, &entry.compressed, &entry.localOffset}) {
            if (*target != kOverflowed)
                continue;
            if (value + 8 > field.end)
                break;
            *target = Get(bytes, value, 8);
            value += 8;
        }
    }
    // a Unicode path of version 1 that belongs to this name: its CRC is the name's
    if (FindField(bytes, extraStart, extraEnd, kUnicodePathField, field) && field.end >= field.data + 5 &&
        bytes[field.data] == 1) {
        // The length came from a 2-byte field, so the cast to uInt loses nothing.
        const uLong nameCrc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(entry.name.data()),
                                    static_cast<uInt>(entry.name.size()));
        if (Get(bytes, field.data + 1, 4) == nameCrc)
            entry.unicodeName.assign(bytes.begin() + static_cast<std::ptrdiff_t>(field.data + 5),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(field.end));
    }
    // AES encryption names the real method in its field
    if (entry.method == kAesMethod && FindField(bytes, extraStart, extraEnd, kAesField, field) &&
        field.end >= field.data + 7)
        entry.method = Get(bytes, field.data + 5, 2);
}

} // namespace

bool ReadCentralEntry(int fd, uint64_t& at, uint64_t end, CentralEntry& entry) {
    std::vector<unsigned char> fixed, rest;
    // The order matters: end - at is unsigned and would wrap to a huge number if at were past end.
    if (at > end || end - at < kCentralRecordSize || !ReadExactly(fd, at, kCentralRecordSize, fixed) ||
        Get(fixed, 0, 4) != kCentralSignature)
        return false;
    const size_t nameLength = Get(fixed, 28, 2), extraLength = Get(fixed, 30, 2),
                 commentLength = Get(fixed, 32, 2);
    const uint64_t length = kCentralRecordSize + nameLength + extraLength + commentLength;
    if (end - at < length || !ReadExactly(fd, at + kCentralRecordSize, nameLength + extraLength, rest))
        return false;
    // Reset as a whole, so that an entry reused by the caller keeps no zip64 flag or unicodeName
    // from the record before.
    entry = CentralEntry{};
    entry.name.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(nameLength));
    entry.flags = Get(fixed, 8, 2);
    entry.method = Get(fixed, 10, 2);
    entry.crc = Get(fixed, 16, 4);
    entry.compressed = Get(fixed, 20, 4);
    entry.size = Get(fixed, 24, 4);
    entry.localOffset = Get(fixed, 42, 4);
    // Runs last because it compares the method, sizes and offset set above to decide which of them
    // to replace.
    ApplyExtraFields(rest, nameLength, nameLength + extraLength, entry);
    at += length;
    return true;
}

} // namespace tools

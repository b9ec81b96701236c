// SPDX-License-Identifier: GPL-3.0-or-later
#include "CentralRecord.h"

#include "base/ZipLayout.h"

namespace central_record {

namespace {

using ziplayout::kCentralHeaderSize;
using ziplayout::kNoSize;
using ziplayout::ReadLittleEndian;

// Reads and moves the local header offset inside a raw central directory record. Offset and
// SetOffset both look first at the 32-bit field; when it holds the kNoSize mark, FindZip64 locates
// the zip64 field and Zip64OffsetAt the value's place in it. SetOffset edits the bytes in place
// where it can and otherwise grows the record, keeping its lengths and needed version in step.
constexpr size_t kVersionNeededAt = 6;
constexpr size_t kCompressedAt = 20;
constexpr size_t kSizeAt = 24;
constexpr size_t kNameLengthAt = 28;
constexpr size_t kExtraLengthAt = 30;
constexpr size_t kCommentLengthAt = 32;
constexpr size_t kOffsetAt = 42;
constexpr uint16_t kZip64Field = 1;
constexpr uint16_t kZip64Version = 45;

void Put(unsigned char* at, uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Where the zip64 field's data starts and its length, or false when the record has none.
bool FindZip64(const unsigned char* record, size_t& data, size_t& length) {
    const size_t extraStart = kCentralHeaderSize + ReadLittleEndian(record + kNameLengthAt, 2);
    const size_t extraEnd = extraStart + ReadLittleEndian(record + kExtraLengthAt, 2);
    // Walks the extra fields, each a 2-byte id and a 2-byte length before its data. A field that
    // claims to run past the extra area ends the search as if there were no zip64 field.
    for (size_t field = extraStart; field + 4 <= extraEnd;) {
        const size_t fieldLength = ReadLittleEndian(record + field + 2, 2);
        if (field + 4 + fieldLength > extraEnd)
            return false;
        if (ReadLittleEndian(record + field, 2) == kZip64Field) {
            data = field + 4;
            length = fieldLength;
            return true;
        }
        field += 4 + fieldLength;
    }
    return false;
}

// Where the offset's zip64 value goes: after the sizes that the field holds.
size_t Zip64OffsetAt(const unsigned char* record, size_t data) {
    // The zip64 field holds values just for the marked 32-bit fields, in the order size,
    // compressed size, offset. Both sizes marked puts the offset at data + 16, one of them at data
    // + 8.
    size_t at = data;
    if (ReadLittleEndian(record + kSizeAt, 4) == kNoSize)
        at += 8;
    if (ReadLittleEndian(record + kCompressedAt, 4) == kNoSize)
        at += 8;
    return at;
}

} // namespace

size_t Length(const unsigned char* record) {
    return kCentralHeaderSize + ReadLittleEndian(record + kNameLengthAt, 2) +
           ReadLittleEndian(record + kExtraLengthAt, 2) + ReadLittleEndian(record + kCommentLengthAt, 2);
}

uint64_t Offset(const unsigned char* record) {
    const uint64_t offset = ReadLittleEndian(record + kOffsetAt, 4);
    size_t data = 0, length = 0;
    if (offset != kNoSize || !FindZip64(record, data, length))
        return offset;
    const size_t at = Zip64OffsetAt(record, data);
    // A field too short to hold the offset leaves the 32-bit mark as the result.
    return at + 8 <= data + length ? ReadLittleEndian(record + at, 8) : offset;
}

bool UsesZip64(const unsigned char* record) {
    return ReadLittleEndian(record + kOffsetAt, 4) == kNoSize ||
           ReadLittleEndian(record + kSizeAt, 4) == kNoSize ||
           ReadLittleEndian(record + kCompressedAt, 4) == kNoSize;
}

bool SetOffset(std::vector<unsigned char>& record, uint64_t offset) {
    size_t data = 0, length = 0;
    const bool hasField = FindZip64(record.data(), data, length);
    // An offset already kept in the zip64 field is replaced there even when the new one is small,
    // so the record's layout stays as it is.
    if (ReadLittleEndian(record.data() + kOffsetAt, 4) == kNoSize && hasField) {
        Put(record.data() + Zip64OffsetAt(record.data(), data), offset, 8);
        return true;
    }
    // Strictly less, because kNoSize itself is the mark and can't stand for a real offset.
    if (offset < kNoSize) {
        Put(record.data() + kOffsetAt, offset, 4);
        return true;
    }
    // the offset joins the zip64 values: at the end of the field there is, or in a field of its own
    const size_t extraLength = ReadLittleEndian(record.data() + kExtraLengthAt, 2);
    // 8 bytes for the value alone, or 12 with a new field's id and length.
    const size_t grow = hasField ? 8 : 12;
    // Checked before the first write, so a refusal leaves the record unchanged.
    if (extraLength + grow > 0xffff || (hasField && length + 8 > 0xffff))
        return false;
    unsigned char value[12];
    size_t insertAt = 0;
    if (hasField) {
        // Goes right behind the sizes; anything after them in the field moves back 8 bytes.
        insertAt = Zip64OffsetAt(record.data(), data);
        Put(value, offset, 8);
        // The field's own length sits in the 2 bytes before its data.
        Put(record.data() + data - 2, length + 8, 2);
    } else {
        // The end of the extra area, ahead of the record's comment.
        insertAt = kCentralHeaderSize + ReadLittleEndian(record.data() + kNameLengthAt, 2) + extraLength;
        Put(value, kZip64Field, 2);
        Put(value + 2, 8, 2);
        Put(value + 4, offset, 8);
    }
    // The insertion may move the buffer, so the writes below fetch data() afresh. They touch the
    // fixed part, which lies before the insertion.
    record.insert(record.begin() + static_cast<std::ptrdiff_t>(insertAt), value, value + grow);
    Put(record.data() + kExtraLengthAt, extraLength + grow, 2);
    Put(record.data() + kOffsetAt, kNoSize, 4);
    // Raises the version's low byte if it is lower; a higher need is kept.
    if (ReadLittleEndian(record.data() + kVersionNeededAt, 1) < kZip64Version)
        Put(record.data() + kVersionNeededAt, kZip64Version, 1);
    return true;
}

} // namespace central_record

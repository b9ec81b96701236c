// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed parts of a ZIP file's records: their signatures, sizes and the offsets of the fields read
// by more than one reader, and the little-endian reading of a field. Header-only on the standard
// library: the tools (libzip) and the program's listing (Qt Core) both read zipfiles by hand.
#include <cstddef>
#include <cstdint>

namespace ziplayout {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;

// The fixed part of each record, signature included.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kZip64EndRecordSize = 56;
constexpr size_t kZip64LocatorSize = 20;

// Fields of the local header.
constexpr size_t kLocalNameLength = 26;
constexpr size_t kLocalExtraLength = 28;
// Fields of the end record.
constexpr size_t kEndCommentLength = 20;

// A 32-bit size or offset of this value: the real one sits in the zip64 extra field.
constexpr uint32_t kNoSize = 0xFFFFFFFFu;
// General purpose flags.
constexpr uint16_t kFlagDescriptor = 1u << 3; // sizes and CRC follow the data
constexpr uint16_t kFlagUtf8 = 1u << 11;      // the name and comment are UTF-8

// The `count`-byte (at most 8) little-endian number at `field`.
constexpr uint64_t ReadLittleEndian(const unsigned char* field, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | field[i];
    return value;
}
constexpr uint16_t Read16(const unsigned char* field) {
    return static_cast<uint16_t>(ReadLittleEndian(field, 2));
}
constexpr uint32_t Read32(const unsigned char* field) {
    return static_cast<uint32_t>(ReadLittleEndian(field, 4));
}
constexpr uint64_t Read64(const unsigned char* field) {
    return ReadLittleEndian(field, 8);
}

// A signature's four bytes as they stand in the file, for a search through raw bytes.
struct SignatureBytes {
    unsigned char bytes[4];
};
constexpr SignatureBytes BytesOf(uint32_t signature) {
    return {{static_cast<unsigned char>(signature), static_cast<unsigned char>(signature >> 8),
             static_cast<unsigned char>(signature >> 16), static_cast<unsigned char>(signature >> 24)}};
}

} // namespace ziplayout

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A zipfile read from its end: the end record (and the zip64 one) that say where the central directory
// is. Shared by the writer of self-extractors, which moves these offsets, and by the extractors'
// pre-check, which follows them to every member.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

// The `count`-byte little-endian number at `at`.
uint64_t GetLittleEndian(const std::vector<unsigned char>& bytes, size_t at, int count);

// Reads exactly `size` bytes at `offset`; false when the file ends before.
bool ReadExactly(int fd, uint64_t offset, size_t size, std::vector<unsigned char>& out);

struct EndRecords {
    uint64_t endPos = 0; // where the end record is
    bool zip64 = false;
    uint64_t zip64RecordPos = 0; // where the zip64 end record is, when there is one
    uint64_t entries = 0;
    uint64_t cdSize = 0;
    uint64_t cdOffset = 0; // as the records say
    uint64_t cdStart = 0;  // where the central directory really is
    uint64_t base = 0;     // bytes in front of the zipfile that its offsets do not count
};

// Finds the records in the file of `fd`, `fileSize` bytes long: the end record lies in its last
// 64 KiB + 22 bytes. False when there is none or the central directory can't be where they say.
bool FindEndRecords(int fd, uint64_t fileSize, EndRecords& records);

// Whether the file's last 65,577 bytes hold exactly one end-record signature: with several, libzip
// weighs the directories they name against each other, where a reader of the last one would not.
bool OneEndSignature(int fd, uint64_t fileSize);

// What libzip asks of `records` before it reads a directory: one disk, the same count of entries on
// it as in all, and (zip64) the zip64 end record where the locator says, on that disk too, with a
// count the directory's size can hold.
bool LibzipTakesEndRecords(int fd, const EndRecords& records);

struct DirectoryPlace {
    uint64_t offset = 0; // counted from the file's first byte, as libzip takes it
    uint64_t size = 0;
};

// Every place an end record near the end of the file puts a central directory, each once: each
// end-record signature in the last 65,577 bytes (longest comment, end record, zip64 locator) read as
// a plain end record and, where a zip64 locator stands in front, as a zip64 one. Readers differ in
// the record they choose (libzip keeps the first it can read, others the last), so a check of what
// one reader will use looks at all of them.
std::vector<DirectoryPlace> FindDirectoryPlaces(int fd, uint64_t fileSize);

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of a central directory as libzip reads them: record after record while directory bytes
// remain, whatever count the end record states (writers that avoid zip64 store the count modulo
// 65,536), the zip64 extra field supplying the values whose 32-bit fields overflowed.
#include <cstdint>
#include <string>

namespace tools {

struct CentralEntry {
    std::string name;        // the stored bytes
    std::string unicodeName; // from a Unicode path extra field that belongs to the name, which libzip
                             // then reports in the name's place
    uint64_t flags = 0;
    uint64_t method = 0;
    uint64_t crc = 0;
    uint64_t compressed = 0;
    uint64_t size = 0;        // uncompressed, as declared
    uint64_t localOffset = 0; // where the local header is, counted from the file's first byte
    bool zip64 = false;       // sizes and offset may come from a zip64 extra field
};

// Reads the record at `at` in the file of `fd` and moves `at` past it; false when no whole record
// stands there before `end` (where the directory ends). A record at a time, so that a directory
// that only claims to be large costs no more than the records it really holds.
bool ReadCentralEntry(int fd, uint64_t& at, uint64_t end, CentralEntry& entry);

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The members of a zipfile found without its central directory: its local headers walked front to
// back, each member's data skipped by the size its header states, or, for a streamed member (sizes
// deferred to a data descriptor), ended by the first signed descriptor whose compressed size equals
// the data's length. The walk never goes back and never searches for a header, so the members it
// yields occupy disjoint byte ranges in file order, and no header inside another member's data (a
// zipfile stored in a zipfile) is taken for one of the archive's own. It stops at the first record
// that is no local header, or at a member whose end it cannot find.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct FoundMember {
    uint64_t header = 0;    // offset of the local header
    uint64_t dataStart = 0; // first byte of the compressed data
    uint64_t end = 0;       // past the data and its descriptor
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc = 0; // from the descriptor when the member has one
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    std::string name;      // the stored bytes
    bool complete = false; // false: the file ends inside it, or its end was not found
};

struct ScanResult {
    std::vector<FoundMember> members; // the last one may be incomplete; none after it is
    uint64_t stoppedAt = 0;           // where the walk ended
};

// Walks the file of `fd`, `fileSize` bytes long, from the local header at `start`. Every read is
// bounded by `fileSize`; the time taken is proportional to it.
ScanResult ScanLocalHeaders(int fd, uint64_t fileSize, uint64_t start);

} // namespace tools

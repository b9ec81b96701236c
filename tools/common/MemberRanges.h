// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pre-check of a zipfile before anything of it is extracted: each member occupies local header,
// data and data descriptor; no two members may share a byte. An archive whose entries share one
// compressed stream, or whose data covers another entry's header, is a zip bomb: its few kilobytes
// would inflate once per entry.
//
// The check judges the very entries extraction will use. A zipfile may carry several end records
// and directories, or offsets that only add up with a base; libzip takes its own reading of them. So
// every directory an end record near the end points to is read, and each that gives exactly the
// entries libzip reports (names, sizes, CRC, method, in order, every one of them) is checked; when
// none does, the archive reads one way here and another way there, and it is refused.
#include "CentralEntries.h"

#include <cstdint>
#include <string>
#include <vector>
#include <zip.h>

namespace tools {

struct RangeCheck {
    bool good = false;
    std::string problem; // in the user's words when not good
};

// The bytes a member occupies: local header, data and data descriptor.
struct MemberRange {
    uint64_t start = 0;
    uint64_t end = 0; // one past the member's last byte
};

// The range of the member of `entry` in the file of `fd`, all of it before `directoryStart`; the
// problem, in the user's words, when it can't be (null when it can).
const char* FindMemberRange(int fd, uint64_t directoryStart, const CentralEntry& entry, MemberRange& range);

// Whether `ranges` (sorted here by start) share no byte.
RangeCheck CheckRangesApart(std::vector<MemberRange>& ranges);

// How libzip reports entry `index` of `archive` against the directory's record of it.
enum class LibzipEntry { Same, Differs, Unreadable };
LibzipEntry CompareLibzipEntry(zip_t* archive, zip_uint64_t index, const CentralEntry& record);

// `entries` of the file of `fd`, however they were found, each whole before `directoryStart`
// (where their directory begins) and none sharing a byte with another.
RangeCheck CheckMemberRanges(int fd, uint64_t directoryStart, const std::vector<CentralEntry>& entries);

// The members `archive` (libzip's reading of the zipfile at `path`) will extract.
RangeCheck CheckExtractedRanges(const std::string& path, zip_t* archive);
RangeCheck CheckExtractedRanges(int fd, zip_t* archive);

} // namespace tools

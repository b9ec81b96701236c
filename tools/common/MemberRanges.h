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

// `entries` of the file of `fd`, however they were found, each whole before `directoryStart`
// (where their directory begins) and none sharing a byte with another.
RangeCheck CheckMemberRanges(int fd, uint64_t directoryStart, const std::vector<CentralEntry>& entries);

// The members `archive` (libzip's reading of the zipfile at `path`) will extract.
RangeCheck CheckExtractedRanges(const std::string& path, zip_t* archive);
RangeCheck CheckExtractedRanges(int fd, zip_t* archive);

} // namespace tools

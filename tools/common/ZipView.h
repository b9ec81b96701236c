// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A zipfile that libzip reads from memory and disk at once: a file's own first bytes, then a tail
// held in memory (central records and end records written or copied for the occasion). Nothing is
// written to disk. A damaged zipfile is offered so with a directory written for its whole members,
// and a large one a slice of its directory at a time.
#include "Handles.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tools {

// Appends `value` as `count` little-endian bytes.
void PutLittleEndian(std::vector<unsigned char>& out, uint64_t value, int count);

// Appends the end records of a central directory of `count` records and `cdSize` bytes that starts
// at `cdOffset`: a zip64 end record and locator first when `zip64` (their fields then hold the
// values, the plain record's are marked as overflowed), and `comment` (at most 65,535 bytes).
void AppendEndRecords(std::vector<unsigned char>& out, uint64_t count, uint64_t cdSize, uint64_t cdOffset,
                      bool zip64, std::string_view comment = {});

// libzip's reading of the first `prefix` bytes of `fd`'s file followed by `tail`; null when libzip
// refuses it, `openError` then saying why. The archive owns `fd` from then on.
ZipPtr OpenZipView(UniqueFd fd, uint64_t prefix, std::vector<unsigned char> tail, int* openError = nullptr);

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A central directory record as bytes: the local header offset it holds, and that offset moved when
// the member's bytes land elsewhere in the zipfile being assembled. An offset that reaches 4 GiB moves
// into the record's zip64 extra field (made when there is none), as a writer of the whole zipfile
// would have put it, and the record then needs version 4.5 to be read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace central_record {

// The record's whole length from its fixed part, which must be there.
size_t Length(const unsigned char* record);
// Where the member's local header is; the record must be whole and its zip64 field well formed.
uint64_t Offset(const unsigned char* record);
// Whether the record takes a value from a zip64 extra field (so the zipfile's end records are zip64).
bool UsesZip64(const unsigned char* record);
// Sets the offset, growing the record when it needs a zip64 value it had no room for; false when the
// extra field would grow past its 65,535 bytes.
bool SetOffset(std::vector<unsigned char>& record, uint64_t offset);

} // namespace central_record

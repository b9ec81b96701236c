// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stored member names checked before anything is written: a name that is absolute, holds a drive letter
// or climbs with ".." is refused, reading "\" as a separator or not: either reading could be the one
// that some unzip applies.
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The name as a relative path with "/" separators and no "." or empty parts; nullopt when unsafe.
// With `backslashSeparates` a "\" separates too, otherwise it is an ordinary character of a name.
// A directory entry keeps no trailing "/" (an entry for the top itself gives "").
std::optional<std::string> SafeRelativePath(std::string_view stored, bool backslashSeparates = true);

// Whether "\" separates directories in names made on `host` (an entry's "version made by" system):
// only on DOS and Windows (FAT, NTFS, VFAT).
bool HostUsesBackslash(unsigned host);

// Whether names made on `host` (an entry's "version made by" system) are plain bytes, as on Unix: such
// a name is restored byte for byte even when it is not UTF-8.
bool HostNamesAreBytes(unsigned host);

// The name a member's file is created under: its own bytes when they are UTF-8 (or marked so, or made
// where names are bytes), otherwise `decoded`, its code page 437 reading in UTF-8.
std::string NameToCreate(const std::string& decoded, const std::string& raw, unsigned host);

// Member names compared as the tools compare them: letter case ignored, "\" and "/" the same.
bool MemberMatches(std::string_view pattern, std::string_view stored);

// The key under which MemberMatches counts names the same when the pattern has no wildcards: letters
// lower-cased, "\" read as "/".
std::string FoldedName(std::string_view name);
// The same, in place.
void FoldName(std::string& name);

} // namespace tools

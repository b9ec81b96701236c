#pragma once
// Stored member names checked before anything is written: "\" counts as "/", and a name that is
// absolute, holds a drive letter or climbs with ".." is refused.
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The name as a relative path with "/" separators and no "." or empty parts; nullopt when unsafe.
// A directory entry keeps no trailing "/" (an entry for the top itself gives "").
std::optional<std::string> SafeRelativePath(std::string_view stored);

// Member names compared as the tools compare them: letter case ignored, "\" and "/" the same.
bool MemberMatches(std::string_view pattern, std::string_view stored);

} // namespace tools

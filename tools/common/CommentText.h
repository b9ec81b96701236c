#pragma once
// A zipfile comment as typed into standard input: read to its end or to a ^Z byte, the line end of
// the last line dropped, inner line ends kept.
#include <string>

namespace tools {

inline constexpr size_t kMaxCommentLength = 65535;

std::string CommentFromInput(const std::string& raw);

} // namespace tools

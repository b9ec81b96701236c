#pragma once
// A zipfile comment as typed into standard input: read to its end or to a ^Z byte, the line end of
// the last line dropped, inner line ends kept.
#include <iosfwd>
#include <optional>
#include <string>

namespace tools {

inline constexpr size_t kMaxCommentLength = 65535;

std::string CommentFromInput(const std::string& raw);

// Reads the comment from `in` to its end or to a ^Z byte, which ends it at once, without waiting for more
// input; nullopt as soon as the 65,536th byte is read.
std::optional<std::string> ReadComment(std::istream& in);

} // namespace tools

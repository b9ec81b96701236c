// SPDX-License-Identifier: GPL-3.0-or-later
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
// input. The limit counts the comment after its last line end is dropped: 65,535 bytes and a line end
// are a comment, 65,536 bytes are not. nullopt as soon as a byte shows the comment too long, so at most
// the limit and a line end are read.
std::optional<std::string> ReadComment(std::istream& in);

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommentText.h"

#include <istream>

namespace tools {

std::string CommentFromInput(const std::string& raw) {
    std::string text = raw.substr(0, raw.find('\x1a'));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

std::optional<std::string> ReadComment(std::istream& in) {
    // byte by byte: a buffered read would wait for more input after the ^Z
    std::streambuf* input = in.rdbuf();
    std::string raw;
    for (;;) {
        const int c = input->sbumpc();
        if (c == std::char_traits<char>::eof() || c == '\x1a')
            break;
        // Past the limit only the line end of the last line may follow (CR, LF or CR LF), since it is
        // dropped before the length counts; any other byte there makes the comment too long, and
        // nothing more is read.
        if (raw.size() == kMaxCommentLength && c != '\r' && c != '\n')
            return std::nullopt;
        if (raw.size() == kMaxCommentLength + 1 && (raw.back() != '\r' || c != '\n'))
            return std::nullopt;
        if (raw.size() == kMaxCommentLength + 2)
            return std::nullopt;
        raw.push_back(static_cast<char>(c));
    }
    std::string comment = CommentFromInput(raw);
    if (comment.size() > kMaxCommentLength)
        return std::nullopt;
    return comment;
}

} // namespace tools

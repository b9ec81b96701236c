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
        if (raw.size() == kMaxCommentLength)
            return std::nullopt;
        raw.push_back(static_cast<char>(c));
    }
    return CommentFromInput(raw);
}

} // namespace tools

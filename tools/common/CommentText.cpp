#include "CommentText.h"

namespace tools {

std::string CommentFromInput(const std::string& raw) {
    std::string text = raw.substr(0, raw.find('\x1a'));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

} // namespace tools

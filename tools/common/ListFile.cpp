// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFile.h"

#include <fstream>

namespace tools {

// Expands words in which "@file" stands for the lines of that file. ReadListFile gives the
// non-empty lines; ExpandListFiles adds them unchanged, while ExpandMemberSpecs also decodes lines
// that start with kExactNameMark through UnescapeExactName. Both stop at the first list file that
// can't be opened and report its name, with what they gathered before it still in the output.
std::optional<std::vector<std::string>> ReadListFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

bool ExpandListFiles(const std::vector<std::string>& words, std::vector<std::string>& out,
                     std::string& missing) {
    for (const std::string& word : words) {
        // A lone "@" names no file and is kept as an ordinary word.
        if (word.size() > 1 && word[0] == '@') {
            auto lines = ReadListFile(word.substr(1));
            if (!lines) {
                missing = word.substr(1);
                return false;
            }
            out.insert(out.end(), lines->begin(), lines->end());
        } else {
            out.push_back(word);
        }
    }
    return true;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> UnescapeExactName(std::string_view escaped) {
    std::string name;
    name.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            name += escaped[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end escapes
        // nothing and makes the whole name invalid.
        if (++i == escaped.size())
            return std::nullopt;
        switch (escaped[i]) {
        case '\\':
            name += '\\';
            break;
        case 'n':
            name += '\n';
            break;
        case 'r':
            name += '\r';
            break;
        case 'x': {
            // "\x41" gives 4 and 1, so 4 * 16 + 1 = 65, the letter A. A digit missing at the end
            // counts as -1, like a character that is no hex digit.
            const int high = i + 1 < escaped.size() ? HexDigit(escaped[i + 1]) : -1;
            const int low = i + 2 < escaped.size() ? HexDigit(escaped[i + 2]) : -1;
            // a stored name ends at its first NUL byte: "\x00" could name nothing
            if (high < 0 || low < 0 || high * 16 + low == 0)
                return std::nullopt;
            name += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own increment then moves to the next character.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return name;
}

MemberSpecList ExpandMemberSpecs(const std::vector<std::string>& words) {
    MemberSpecList out;
    for (const std::string& word : words) {
        // A word given directly is never exact, even if it begins with kExactNameMark: the mark
        // has meaning only inside a list file.
        if (word.size() <= 1 || word[0] != '@') {
            out.specs.push_back({word, false});
            continue;
        }
        // Counted before the file is opened, so one that can't be read is included.
        ++out.listFiles;
        auto lines = ReadListFile(word.substr(1));
        if (!lines) {
            out.missing = word.substr(1);
            return out;
        }
        out.specs.reserve(out.specs.size() + lines->size());
        for (std::string& line : *lines) {
            // line[0] is a real character, because ReadListFile drops empty lines.
            if (line[0] != kExactNameMark) {
                out.specs.push_back({std::move(line), false});
                continue;
            }
            auto name = UnescapeExactName(std::string_view(line).substr(1));
            if (!name) {
                // Reported with its mark and escapes, as it stands in the list, and the specs
                // gathered so far stay in out.
                out.badLine = line;
                return out;
            }
            out.specs.push_back({std::move(*name), true});
        }
    }
    return out;
}

} // namespace tools

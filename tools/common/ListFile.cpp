#include "ListFile.h"

#include <fstream>

namespace tools {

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

} // namespace tools

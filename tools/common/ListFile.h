#pragma once
// "@name" list files: one filespec a line, CR LF or LF, each line taken whole, empty lines skipped.
#include <optional>
#include <string>
#include <vector>

namespace tools {

// nullopt when the file cannot be opened.
std::optional<std::vector<std::string>> ReadListFile(const std::string& path);

// Replaces each "@name" word by the lines of its file; `missing` receives the first list file that
// could not be read.
bool ExpandListFiles(const std::vector<std::string>& words, std::vector<std::string>& out,
                     std::string& missing);

} // namespace tools

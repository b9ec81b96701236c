// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "@name" list files: one filespec a line, CR LF or LF, each line taken whole, empty lines skipped.
//
// pkunzip's lists may also name a member exactly: a line that begins with ":" holds one stored name
// byte for byte, matched with letter case and "\" as they are, never as a pattern. In it "\\" stands for
// a backslash, "\n" and "\r" for the line breaks, and "\xHH" (two hex digits) for any byte; every other
// byte stands for itself. No DOS spec begins with ":", so the ordinary lines keep their meaning.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// nullopt when the file cannot be opened.
std::optional<std::vector<std::string>> ReadListFile(const std::string& path);

// Replaces each "@name" word by the lines of its file; `missing` receives the first list file that
// could not be read.
bool ExpandListFiles(const std::vector<std::string>& words, std::vector<std::string>& out,
                     std::string& missing);

inline constexpr char kExactNameMark = ':';

// The stored name that an exact line holds after its mark; nullopt when an escape is malformed.
std::optional<std::string> UnescapeExactName(std::string_view escaped);

// A member spec of pkunzip: a pattern as a person types it, or one stored name byte for byte.
struct MemberSpec {
    std::string text;
    bool exact = false;
};

struct MemberSpecList {
    std::vector<MemberSpec> specs;
    int listFiles = 0;   // "@name" words read
    std::string missing; // the first list file that could not be read
    std::string badLine; // the first exact line whose escapes are malformed
};

// The command line's member words (always patterns) and the lines of its "@name" list files.
MemberSpecList ExpandMemberSpecs(const std::vector<std::string>& words);

} // namespace tools

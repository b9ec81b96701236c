// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command-line words of the archivers: switches may stand anywhere, "-&-rp" is a group of three,
// and "-s<code>" carries the code word and stands alone.
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct ParsedArgs {
    std::vector<std::string> switches;   // names without "-", in the order given ("&", "r", "ex")
    bool codeWordSwitch = false;         // "-s" seen
    std::optional<std::string> codeWord; // its value when written as "-s<code>"
    std::vector<std::string> operands;   // every word that is not a switch
    std::string badSwitch;               // the first word that could not be read; empty when all good

    bool Has(const std::string& name) const;
};

// `known` lists the accepted switch names apart from "s"; names of more than one letter ("ex") are
// matched before single letters.
ParsedArgs ParseArgs(const std::vector<std::string>& words, const std::vector<std::string>& known);

// "name" with no extension in its last component gets ".zip".
std::string WithZipExtension(const std::string& path);

// Parts of a path split at its last "/": the directory ("" for none, "/" for the root) and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path);

} // namespace tools

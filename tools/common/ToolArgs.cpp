// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolArgs.h"

#include <algorithm>

namespace tools {

// Plain equality against names stored without their dash, so the caller asks for "r" and not "-r".
bool ParsedArgs::Has(const std::string& name) const {
    return std::find(switches.begin(), switches.end(), name) != switches.end();
}

// Takes the longest known name at each place and never goes back: with "e", "ex" and "r" known,
// "exr" reads as "ex", "r". Names read before an unknown letter stay in `out` even when the answer
// is false.
static bool ReadGroupPart(const std::string& part, const std::vector<std::string>& known,
                          std::vector<std::string>& out) {
    size_t at = 0;
    while (at < part.size()) {
        size_t best = 0;
        for (const std::string& name : known) {
            if (name.size() > best && part.compare(at, name.size(), name) == 0)
                best = name.size();
        }
        if (best == 0)
            return false;
        out.push_back(part.substr(at, best));
        at += best;
    }
    return true;
}

ParsedArgs ParseArgs(const std::vector<std::string>& words, const std::vector<std::string>& known) {
    ParsedArgs args;
    for (const std::string& word : words) {
        if (word.size() < 1 || word[0] != '-') {
            args.operands.push_back(word);
            continue;
        }
        // Tested before the groups, so a word beginning with "-s" is never split into switches; a
        // later bare "-s" keeps an earlier value.
        if (word.size() >= 2 && word[1] == 's') {
            args.codeWordSwitch = true;
            if (word.size() > 2)
                args.codeWord = word.substr(2);
            continue;
        }
        bool good = word.size() > 1;
        size_t start = 1;
        // "-&-rp" gives "&" (start 1, end 2) and "rp" (3, 5), then start is 6 and the loop ends.
        // The `<=` gives "-r-" a last, empty part, which makes the word bad.
        while (good && start <= word.size()) {
            size_t end = word.find('-', start);
            if (end == std::string::npos)
                end = word.size();
            std::string part = word.substr(start, end - start);
            good = !part.empty() && ReadGroupPart(part, known, args.switches);
            start = end + 1;
        }
        if (!good && args.badSwitch.empty())
            args.badSwitch = word;
    }
    return args;
}

std::pair<std::string, std::string> SplitPath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    if (slash == 0)
        return {"/", path.substr(1)};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string WithZipExtension(const std::string& path) {
    // A dot in a directory does not count: "v1.2/data" becomes "v1.2/data.zip".
    const std::string name = SplitPath(path).second;
    if (name.find('.') == std::string::npos)
        return path + ".zip";
    return path;
}

} // namespace tools

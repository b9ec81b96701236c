// SPDX-License-Identifier: GPL-3.0-or-later
#include "Wildcard.h"

#include <cctype>

namespace tools {

bool HasWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

static bool SameLetter(char a, char b) {
    // tolower is undefined for negative values other than EOF, which a plain char can hold.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// A `*` first stands for nothing and takes one more character at each mismatch; only the latest
// one is retried. "a*bc" on "abbc" fails at the second b, restarts with `*` holding "b", and
// matches.
static bool Match(std::string_view p, std::string_view s) {
    // Iterative matcher with one back-track point: linear enough for file names.
    size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && SameLetter(p[pi], s[si])))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starS = si;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can stand for nothing, may remain.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
    if (Match(pattern, name))
        return true;
    // "README" fails "*.*" for want of a dot, then matches the "*" left here.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return Match(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

} // namespace tools

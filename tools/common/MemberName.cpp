// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemberName.h"

#include "Wildcard.h"

#include <cctype>

namespace tools {

static std::string Slashed(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

// `name` split at "/" into a relative path without "." or empty parts; nullopt when a part is "..".
static std::optional<std::string> JoinedParts(std::string_view name) {
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty())
                out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

std::optional<std::string> SafeRelativePath(std::string_view stored, bool backslashSeparates) {
    const std::string slashed = Slashed(stored);
    if (slashed.empty() || slashed[0] == '/')
        return std::nullopt;
    if (slashed.size() >= 2 && slashed[1] == ':' && std::isalpha(static_cast<unsigned char>(slashed[0])))
        return std::nullopt;
    // Every part of the name read without "\" as a separator is a run of parts of the separating
    // reading: what climbs under either climbs under that one.
    std::optional<std::string> separated = JoinedParts(slashed);
    if (!separated || backslashSeparates)
        return separated;
    return JoinedParts(stored);
}

bool HostUsesBackslash(unsigned host) {
    constexpr unsigned kFat = 0, kNtfs = 10, kVfat = 14;
    return host == kFat || host == kNtfs || host == kVfat;
}

bool HostNamesAreBytes(unsigned host) {
    constexpr unsigned kUnix = 3, kMacOs = 19;
    return host == kUnix || host == kMacOs;
}

std::string NameToCreate(const std::string& decoded, const std::string& raw, unsigned host) {
    // libzip's decoded name is the raw one whenever that is UTF-8 or marked so
    return HostNamesAreBytes(host) ? raw : decoded;
}

bool MemberMatches(std::string_view pattern, std::string_view stored) {
    return MatchesDosPattern(Slashed(pattern), Slashed(stored));
}

void FoldName(std::string& name) {
    for (char& c : name) // as MatchesDosPattern compares
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string FoldedName(std::string_view name) {
    std::string out(name);
    FoldName(out);
    return out;
}

} // namespace tools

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

std::optional<std::string> SafeRelativePath(std::string_view stored) {
    const std::string name = Slashed(stored);
    if (name.empty() || name[0] == '/')
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::nullopt;
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string_view part(name.data() + start, end - start);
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

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
// The member-name safety check, with "\" read as a separator and not, and the member matcher. The
// input is a stored name; when it holds a NUL byte, the part before it is also matched as a pattern
// against the part after it, and the folded names compared as pkunzip's hash compares them.
#include "FuzzCheck.h"
#include "MemberName.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Both readings of "\": as a separator (names made on DOS) and as an ordinary character.
    for (const bool backslashSeparates : {true, false}) {
        const std::optional<std::string> path = tools::SafeRelativePath(input, backslashSeparates);
        if (!path)
            continue;
        // What the extractor joins to its output directory never leaves it.
        FUZZ_CHECK(path->empty() || path->front() != '/');
        FUZZ_CHECK(!backslashSeparates || path->find('\\') == std::string::npos);
        FUZZ_CHECK(path->find("//") == std::string::npos);
        size_t start = 0;
        while (start <= path->size()) {
            size_t end = path->find('/', start);
            if (end == std::string::npos)
                end = path->size();
            const std::string_view part(path->data() + start, end - start);
            FUZZ_CHECK(part != ".." && part != ".");
            start = end + 1;
        }
    }
    const size_t split = input.find('\0');
    if (split != std::string_view::npos) {
        const std::string_view pattern = input.substr(0, split), name = input.substr(split + 1);
        const bool matches = tools::MemberMatches(pattern, name);
        if (pattern == name)
            FUZZ_CHECK(matches);
        // pkunzip looks a spec without wildcards up by its folded name instead of matching it
        if (pattern.find_first_of("*?") == std::string_view::npos)
            FUZZ_CHECK(matches == (tools::FoldedName(pattern) == tools::FoldedName(name)));
        FUZZ_CHECK(tools::MemberMatches("*", name));
    }
    return 0;
}

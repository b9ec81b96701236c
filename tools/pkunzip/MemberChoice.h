#pragma once
// The members that pkunzip's specs choose. A spec without wildcards is looked up by the member's
// folded name in a hash of such specs, an exact name by the member's stored bytes, and only the
// wildcard specs are tried one by one: the cost grows with the members plus the specs, not their
// product, so a list of every member of a large zipfile costs what extracting it all costs.
#include "ListFile.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <zip.h>

namespace tools {

class MemberChoice {
public:
    explicit MemberChoice(const std::vector<MemberSpec>& specs);

    bool Everything() const { return plain_.empty() && patterns_.empty() && exact_.empty(); }
    // Whether the member at `index` is chosen: an exact spec equals its stored bytes, or another spec
    // matches its decoded name (the one a person sees) or its stored bytes (as typed on Linux), either
    // whole or without the "/" a directory entry ends with. Not thread-safe (one scratch buffer).
    bool Chosen(zip_t* archive, zip_uint64_t index) const;

private:
    bool Matches(std::string_view name) const;

    // looked up by the member's name without copying it
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using NameSet = std::unordered_set<std::string, ViewHash, std::equal_to<>>;

    NameSet plain_; // folded
    std::vector<std::string> patterns_;
    NameSet exact_;
    mutable std::string folded_;
};

} // namespace tools

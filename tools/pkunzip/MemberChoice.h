// SPDX-License-Identifier: GPL-3.0-or-later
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
    explicit MemberChoice(std::vector<MemberSpec> specs);
    MemberChoice(const MemberChoice&) = delete; // the hashes hold views of the specs
    MemberChoice& operator=(const MemberChoice&) = delete;

    bool Everything() const { return plain_.empty() && patterns_.empty() && exact_.empty(); }
    // Whether the member at `index` is chosen: an exact spec equals its stored bytes, or another spec
    // matches its decoded name (the one a person sees) or its stored bytes (as typed on Linux), either
    // whole or without the "/" a directory entry ends with. Asked in member order from one thread.
    bool Chosen(zip_t* archive, zip_uint64_t index) const;
    // Whether a member known only by its stored bytes (one a damaged zipfile lost) is chosen.
    bool ChosenName(std::string_view stored) const;

private:
    bool Matches(std::string_view name) const;
    bool PlainSpec(std::string_view folded) const;

    std::vector<std::string> plainInOrder_; // folded, as given
    std::unordered_set<std::string_view> plain_;
    std::vector<std::string> patterns_;
    std::vector<std::string> exactTexts_;
    std::unordered_set<std::string_view> exact_;
    // A list in the members' own order (the window writes its choice so) meets its specs in turn: the
    // next one is compared first, which spares the hash's scattered reads for each member.
    mutable size_t nextPlain_ = 0;
    mutable std::string folded_;
};

} // namespace tools

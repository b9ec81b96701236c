// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemberChoice.h"

#include "MemberName.h"
#include "Wildcard.h"

#include <algorithm>

namespace tools {

// Decides which members the user's specs choose. The constructor sorts the specs into exact names,
// wildcard patterns and folded plain names, and fills the two hashes last, since they hold views
// into the vectors' strings. Chosen tries a member's stored bytes through ChosenName, then its
// decoded name; both end in Matches, which asks PlainSpec before the patterns. The const methods
// change the shared `folded_` and `nextPlain_`, so calls must not overlap.
MemberChoice::MemberChoice(std::vector<MemberSpec> specs) {
    for (MemberSpec& spec : specs) {
        if (spec.exact) {
            exactTexts_.push_back(std::move(spec.text));
        } else if (HasWildcards(spec.text)) {
            patterns_.push_back(std::move(spec.text));
        } else {
            FoldName(spec.text);
            plainInOrder_.push_back(std::move(spec.text));
        }
    }
    // the vectors are complete: their strings stay where they are
    plain_.reserve(plainInOrder_.size());
    plain_.insert(plainInOrder_.begin(), plainInOrder_.end());
    exact_.reserve(exactTexts_.size());
    exact_.insert(exactTexts_.begin(), exactTexts_.end());
}

bool MemberChoice::PlainSpec(std::string_view folded) const {
    // The cursor moves on a hit alone. With specs a, b, c and members a, x, b, the x falls through
    // to the hash and b still meets the cursor.
    if (nextPlain_ < plainInOrder_.size() && plainInOrder_[nextPlain_] == folded) {
        ++nextPlain_;
        return true;
    }
    return plain_.count(folded) > 0;
}

bool MemberChoice::Matches(std::string_view name) const {
    std::string_view bare = name;
    while (!bare.empty() && (bare.back() == '/' || bare.back() == '\\'))
        bare.remove_suffix(1);
    if (!plain_.empty()) {
        folded_.assign(name);
        FoldName(folded_);
        const std::string_view folded(folded_);
        // The second lookup runs when a trailing slash was cut. It cuts the folded name at the
        // bare name's length, so it relies on folding keeping the byte count.
        if (PlainSpec(folded) || (bare.size() < name.size() && PlainSpec(folded.substr(0, bare.size()))))
            return true;
    }
    for (const std::string& pattern : patterns_) {
        if (MemberMatches(pattern, name) || MemberMatches(pattern, bare))
            return true;
    }
    return false;
}

bool MemberChoice::ChosenName(std::string_view stored) const {
    if (!exact_.empty() && exact_.count(stored))
        return true;
    return (!plain_.empty() || !patterns_.empty()) && Matches(stored);
}

bool MemberChoice::Chosen(zip_t* archive, zip_uint64_t index) const {
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return false;
    const std::string_view stored(raw);
    if (ChosenName(stored))
        return true;
    // Exact specs compare stored bytes alone, so without other specs the decoded name can't change
    // the answer.
    if (plain_.empty() && patterns_.empty())
        return false;
    // only a name beyond ASCII has a decoded reading (UTF-8, or code page 437) of its own
    if (std::all_of(stored.begin(), stored.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    const char* decoded = zip_get_name(archive, index, 0);
    return decoded && stored != decoded && Matches(decoded);
}

} // namespace tools

#include "MemberChoice.h"

#include "MemberName.h"
#include "Wildcard.h"

#include <algorithm>

namespace tools {

MemberChoice::MemberChoice(const std::vector<MemberSpec>& specs) {
    for (const MemberSpec& spec : specs) {
        if (spec.exact)
            exact_.insert(spec.text);
        else if (HasWildcards(spec.text))
            patterns_.push_back(spec.text);
        else
            plain_.insert(FoldedName(spec.text));
    }
}

bool MemberChoice::Matches(std::string_view name) const {
    std::string_view bare = name;
    while (!bare.empty() && (bare.back() == '/' || bare.back() == '\\'))
        bare.remove_suffix(1);
    if (!plain_.empty()) {
        folded_ = FoldedName(name);
        if (plain_.count(std::string_view(folded_)) ||
            (bare.size() < name.size() && plain_.count(std::string_view(folded_).substr(0, bare.size()))))
            return true;
    }
    for (const std::string& pattern : patterns_) {
        if (MemberMatches(pattern, name) || MemberMatches(pattern, bare))
            return true;
    }
    return false;
}

bool MemberChoice::Chosen(zip_t* archive, zip_uint64_t index) const {
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return false;
    const std::string_view stored(raw);
    if (!exact_.empty() && exact_.count(stored))
        return true;
    if (plain_.empty() && patterns_.empty())
        return false;
    if (Matches(stored))
        return true;
    // only a name beyond ASCII has a decoded reading (UTF-8, or code page 437) of its own
    if (std::all_of(stored.begin(), stored.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    const char* decoded = zip_get_name(archive, index, 0);
    return decoded && stored != decoded && Matches(decoded);
}

} // namespace tools

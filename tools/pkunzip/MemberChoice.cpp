#include "MemberChoice.h"

#include "MemberName.h"
#include "Wildcard.h"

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

bool MemberChoice::Matches(const std::string& name) const {
    std::string folded = FoldedName(name);
    std::string bare = folded;
    while (!bare.empty() && bare.back() == '/')
        bare.pop_back();
    if (!plain_.empty() && (plain_.count(folded) || plain_.count(bare)))
        return true;
    for (const std::string& pattern : patterns_) {
        if (MemberMatches(pattern, name) || MemberMatches(pattern, bare))
            return true;
    }
    return false;
}

bool MemberChoice::Chosen(zip_t* archive, zip_uint64_t index) const {
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (raw && !exact_.empty() && exact_.count(raw))
        return true;
    if (plain_.empty() && patterns_.empty())
        return false;
    const char* decoded = zip_get_name(archive, index, 0);
    return (decoded && Matches(decoded)) ||
           (raw && (!decoded || std::string_view(raw) != decoded) && Matches(raw));
}

} // namespace tools

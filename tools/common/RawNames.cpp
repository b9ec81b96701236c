#include "RawNames.h"

namespace tools {

RawNames::RawNames(zip_t* archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            indexes_.emplace(name, i); // the first of two same-named members, as libzip finds it
    }
}

zip_int64_t RawNames::Find(const std::string& name) const {
    const auto found = indexes_.find(name);
    return found == indexes_.end() ? -1 : found->second;
}

} // namespace tools

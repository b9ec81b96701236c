// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawNames.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace tools {

namespace {

size_t HashOf(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

} // namespace

RawNames::RawNames(zip_t* archive) : archive_(archive) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    byHash_.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            byHash_.emplace_back(HashOf(name), static_cast<zip_uint64_t>(i));
    }
    std::sort(byHash_.begin(), byHash_.end());
}

zip_int64_t RawNames::Find(const std::string& name) const {
    const size_t hash = HashOf(name);
    auto at = std::lower_bound(byHash_.begin(), byHash_.end(), std::make_pair(hash, zip_uint64_t{0}));
    for (; at != byHash_.end() && at->first == hash; ++at) {
        // a name that holds a NUL byte can never be a stored one: libzip hands names on as C strings
        const char* stored = zip_get_name(archive_, at->second, ZIP_FL_ENC_RAW);
        if (stored && std::strlen(stored) == name.size() && name.compare(0, name.size(), stored) == 0)
            return static_cast<zip_int64_t>(at->second);
    }
    return -1;
}

} // namespace tools

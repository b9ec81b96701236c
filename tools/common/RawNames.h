// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Members found by the bytes of their stored names. libzip's own lookup compares decoded names (a name
// that is not UTF-8 is read as code page 437), so a name made of other bytes would never be found again.
// Only a hash of each name is kept, with its index; the name itself is libzip's: at a million members a
// copy of every name would cost more than a hundred megabytes to add a single file.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace tools {

class RawNames {
public:
    explicit RawNames(zip_t* archive);
    // The member's index, or -1; of two same-named members the first, as libzip finds it.
    zip_int64_t Find(const std::string& name) const;

private:
    zip_t* archive_;
    std::vector<std::pair<size_t, zip_uint64_t>> byHash_; // (hash of the stored name, index), sorted
};

} // namespace tools

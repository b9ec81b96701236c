#pragma once
// Members found by the bytes of their stored names. libzip's own lookup compares decoded names (a name
// that is not UTF-8 is read as code page 437), so a name made of other bytes would never be found again.
#include <string>
#include <unordered_map>
#include <zip.h>

namespace tools {

class RawNames {
public:
    explicit RawNames(zip_t* archive);
    // The member's index, or -1.
    zip_int64_t Find(const std::string& name) const;
    void Added(const std::string& name, zip_int64_t index) { indexes_[name] = index; }

private:
    std::unordered_map<std::string, zip_int64_t> indexes_;
};

} // namespace tools

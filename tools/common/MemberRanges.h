#pragma once
// The pre-check of a zipfile before anything of it is extracted: read from the zipfile's own records,
// each member occupies local header, data and data descriptor; no two members may share a byte. An
// archive whose entries share one compressed stream, or whose data covers another entry's header, is
// a zip bomb: its few kilobytes would inflate once per entry.
#include <string>

namespace tools {

struct RangeCheck {
    bool good = false;
    std::string problem; // in the user's words when not good
};

// Reads the zipfile at `path` (bounded by its real size; nothing is trusted beyond it).
RangeCheck CheckMemberRanges(const std::string& path);

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a member becomes on disk, decided from its stored name, the host that made it and its
// attributes alone, before anything is looked up or made.
#include <string>

namespace tools {

struct EntryDecision {
    enum class Kind { File, Directory, Skip };
    Kind kind = Kind::Skip;
    std::string relative; // below the output directory; empty for the directory itself
    unsigned mode = 0;    // a file's permissions, the umask applied
    std::string reason;   // why it is skipped
};

// `onDisk`: the name as it is to be created (NameToCreate); `attributes`: the external attributes,
// a Unix mode in the high 16 bits when `host` is Unix.
EntryDecision DecideEntry(const std::string& onDisk, unsigned host, unsigned attributes, unsigned umask);

} // namespace tools

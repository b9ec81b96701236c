// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryDecision.h"

#include "MemberName.h"

#include <sys/stat.h>
#include <zip.h>

namespace tools {

// Turns a member's name, host and attributes into a file, a directory or a skip with its reason.
// The name is checked before the attributes, so a name SafeRelativePath refuses is reported as
// such even for a symbolic link.
EntryDecision DecideEntry(const std::string& onDisk, unsigned host, unsigned attributes, unsigned umask) {
    EntryDecision decision;
    auto skip = [&](const char* reason) {
        decision.kind = EntryDecision::Kind::Skip;
        decision.reason = reason;
        return decision;
    };
    const char* const unsafe = "unsafe name, it would land outside the output directory";
    const bool backslashSeparates = HostUsesBackslash(host);
    const std::optional<std::string> safe = SafeRelativePath(onDisk, backslashSeparates);
    if (!safe)
        return skip(unsafe);

    // The default when no Unix mode is stored: a umask of 022 gives 0644.
    unsigned mode = 0666 & ~umask;
    // A trailing separator is enough to make a directory; a regular-file mode below doesn't undo
    // it.
    bool isDir = !onDisk.empty() && (onDisk.back() == '/' || (backslashSeparates && onDisk.back() == '\\'));
    if (host == ZIP_OPSYS_UNIX && (attributes >> 16) != 0) {
        const unsigned unixMode = attributes >> 16;
        if (S_ISLNK(unixMode))
            return skip("symbolic link, not created");
        if (S_ISDIR(unixMode))
            isDir = true;
        else if ((unixMode & S_IFMT) != 0 && !S_ISREG(unixMode))
            return skip("not a regular file");
        // Set-id and sticky bits are never restored; the user's umask applies, as to a file they make.
        mode = unixMode & 0777 & ~umask;
    }
    // An empty relative path can stand for the output directory itself, but a file needs a name.
    if (!isDir && safe->empty())
        return skip(unsafe);
    decision.kind = isDir ? EntryDecision::Kind::Directory : EntryDecision::Kind::File;
    decision.relative = *safe;
    decision.mode = mode;
    return decision;
}

} // namespace tools

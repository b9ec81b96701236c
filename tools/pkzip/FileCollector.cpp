// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileCollector.h"

#include "Console.h"
#include "Handles.h"
#include "MemberName.h"
#include "ToolArgs.h"
#include "Wildcard.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <utility>

namespace {

// The hash of a name with its letters folded as the DOS patterns fold them.
size_t FoldedHash(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::hash<std::string>{}(folded);
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".")
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// The filespec's directory as stored by -P: no leading "/", no "." or ".." parts (a stored ".." would
// make the member climb out wherever it is extracted), no doubled separators.
std::string StoredDirPrefix(const std::string& dir) {
    std::string out;
    size_t start = 0;
    while (start <= dir.size()) {
        size_t end = dir.find('/', start);
        if (end == std::string::npos)
            end = dir.size();
        const std::string part = dir.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..")
            out += part + "/";
        start = end + 1;
    }
    return out;
}

} // namespace

bool FileCollector::StoredNameIsSafe(const Candidate& found) {
    // A name is stored as it is, "\" and all; one that an unzip reading "\" as a separator would
    // unpack outside its directory ("..\x") could not be restored safely, so it is not stored at all.
    if (tools::SafeRelativePath(found.stored, true))
        return true;
    tools::Say("Skipping: " + found.source + " (its name could climb out of a directory when unpacked)");
    ++skipped_;
    return false;
}

bool FileCollector::IsZipFile(const struct stat& info) const {
    return options_.zipExists && info.st_dev == options_.zipDevice && info.st_ino == options_.zipInode;
}

bool FileCollector::AddFilespec(const std::string& filespec) {
    std::string dir, pattern, writtenDir;
    struct stat info {};
    if (!tools::HasWildcards(filespec) && stat(filespec.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        dir = writtenDir = filespec;
        pattern = "*.*";
    } else {
        auto parts = tools::SplitPath(filespec);
        writtenDir = parts.first;
        dir = parts.first.empty() ? "." : parts.first;
        pattern = parts.second;
    }
    if (pattern.empty())
        return false;
    const std::string prefix = options_.fullPaths ? StoredDirPrefix(writtenDir) : "";
    bool any = false;
    Walk(dir, "", pattern, prefix, std::make_shared<const std::string>(dir), any);
    return any;
}

FileCollector::Listing& FileCollector::ListingOf(const std::string& dir, Listing& scratch) {
    if (options_.reuseListings) {
        auto kept = listings_.find(dir);
        if (kept != listings_.end())
            return kept->second;
    }
    Listing listing;
    if (tools::DirPtr handle{opendir(dir.c_str())}) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): a stream of its own, read by this thread only
        while (dirent* entry = readdir(handle.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            bool directory = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat own {};
                directory = lstat(Join(dir, name).c_str(), &own) == 0 && S_ISDIR(own.st_mode);
            }
            listing.entries.push_back({name, directory});
        }
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (!options_.reuseListings) {
        scratch = std::move(listing);
        return scratch;
    }
    return listings_.emplace(dir, std::move(listing)).first->second;
}

std::vector<size_t> FileCollector::Matching(Listing& listing, const std::string& pattern) const {
    std::vector<size_t> matches;
    if (tools::HasWildcards(pattern) || !options_.reuseListings) {
        for (size_t i = 0; i < listing.entries.size(); ++i)
            if (tools::MatchesDosPattern(pattern, listing.entries[i].name))
                matches.push_back(i);
        return matches;
    }
    // Without wildcards a pattern matches the names equal to it without regard to letter case: the
    // names are looked up by the hash of their folded form, then compared.
    if (listing.byFoldedHash.empty() && !listing.entries.empty()) {
        listing.byFoldedHash.reserve(listing.entries.size());
        for (size_t i = 0; i < listing.entries.size(); ++i)
            listing.byFoldedHash.emplace_back(FoldedHash(listing.entries[i].name), i);
        std::sort(listing.byFoldedHash.begin(), listing.byFoldedHash.end());
    }
    const size_t hash = FoldedHash(pattern);
    auto it = std::lower_bound(listing.byFoldedHash.begin(), listing.byFoldedHash.end(),
                               std::pair<size_t, size_t>{hash, 0});
    for (; it != listing.byFoldedHash.end() && it->first == hash; ++it)
        if (tools::MatchesDosPattern(pattern, listing.entries[it->second].name))
            matches.push_back(it->second); // in name order, as the pairs sort by index after the hash
    return matches;
}

void FileCollector::Walk(const std::string& dir, const std::string& relative, const std::string& pattern,
                         const std::string& storedPrefix, const std::shared_ptr<const std::string>& baseDir,
                         bool& any) {
    const bool wild = tools::HasWildcards(pattern);
    const bool keepPaths = options_.recurse && (options_.relativePaths || options_.fullPaths);
    Listing scratch;
    Listing& listing = ListingOf(dir, scratch);
    if (keepPaths && !relative.empty() && listing.entries.empty()) {
        // An empty subdirectory is stored as a directory entry.
        Candidate empty;
        empty.source = dir;
        empty.stored = storedPrefix + relative;
        struct stat info {};
        lstat(dir.c_str(), &info);
        empty.info = info;
        empty.directory = true;
        empty.baseDir = baseDir;
        if (StoredNameIsSafe(empty))
            found_.push_back(std::move(empty));
        return;
    }
    for (size_t index : Matching(listing, pattern)) {
        const Entry& entry = listing.entries[index];
        const bool hidden = entry.name[0] == '.';
        if (entry.directory || (wild && hidden))
            continue;
        const std::string path = Join(dir, entry.name);
        struct stat own {};
        if (lstat(path.c_str(), &own) != 0 || S_ISDIR(own.st_mode))
            continue;
        struct stat target = own;
        if (S_ISLNK(own.st_mode) && stat(path.c_str(), &target) != 0) {
            tools::Say("Skipping: " + path + " (link to nothing)");
            ++skipped_;
            continue;
        }
        if (S_ISDIR(target.st_mode))
            continue; // a link to a directory is never followed
        if (!S_ISREG(target.st_mode)) {
            tools::Say("Skipping: " + path + " (not a regular file)");
            ++skipped_;
            continue;
        }
        if (IsZipFile(target))
            continue;
        Candidate found;
        found.source = path;
        found.stored = keepPaths ? storedPrefix + relative + entry.name
                                 : (options_.fullPaths ? storedPrefix + entry.name : entry.name);
        found.info = target;
        found.baseDir = baseDir;
        if (!StoredNameIsSafe(found))
            continue;
        found_.push_back(std::move(found));
        any = true;
    }
    if (!options_.recurse)
        return;
    for (const Entry& entry : listing.entries)
        if (entry.directory && entry.name[0] != '.')
            Walk(Join(dir, entry.name), relative + entry.name + "/", pattern, storedPrefix, baseDir, any);
}

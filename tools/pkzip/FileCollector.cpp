#include "FileCollector.h"

#include "Console.h"
#include "Handles.h"
#include "MemberName.h"
#include "ToolArgs.h"
#include "Wildcard.h"

#include <algorithm>
#include <dirent.h>
#include <utility>

namespace {

std::vector<std::string> ListDirectory(const std::string& dir) {
    std::vector<std::string> names;
    tools::DirPtr handle(opendir(dir.c_str()));
    if (!handle)
        return names;
    while (dirent* entry = readdir(handle.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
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

void FileCollector::Walk(const std::string& dir, const std::string& relative, const std::string& pattern,
                         const std::string& storedPrefix, const std::shared_ptr<const std::string>& baseDir,
                         bool& any) {
    const bool wild = tools::HasWildcards(pattern);
    const bool keepPaths = options_.recurse && (options_.relativePaths || options_.fullPaths);
    std::vector<std::string> subdirs;
    for (const std::string& name : ListDirectory(dir)) {
        const std::string path = Join(dir, name);
        struct stat own {};
        if (lstat(path.c_str(), &own) != 0)
            continue;
        const bool hidden = name[0] == '.';
        if (S_ISDIR(own.st_mode)) {
            if (options_.recurse && !hidden)
                subdirs.push_back(name);
            continue;
        }
        if (!tools::MatchesDosPattern(pattern, name) || (wild && hidden))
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
        found.stored =
            keepPaths ? storedPrefix + relative + name : (options_.fullPaths ? storedPrefix + name : name);
        found.info = target;
        found.baseDir = baseDir;
        if (!StoredNameIsSafe(found))
            continue;
        found_.push_back(std::move(found));
        any = true;
    }
    for (const std::string& name : subdirs) {
        const std::string path = Join(dir, name);
        if (keepPaths && ListDirectory(path).empty()) {
            Candidate empty;
            empty.source = path;
            empty.stored = storedPrefix + relative + name + "/";
            struct stat info {};
            lstat(path.c_str(), &info);
            empty.info = info;
            empty.directory = true;
            empty.baseDir = baseDir;
            if (StoredNameIsSafe(empty))
                found_.push_back(std::move(empty));
            continue;
        }
        Walk(path, relative + name + "/", pattern, storedPrefix, baseDir, any);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoveStoredFiles.h"

#include "Console.h"
#include "Handles.h"
#include "RawNames.h"
#include "SystemProblem.h"
#include "ToolArgs.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Reads each stored member to its end and compares its length with what was read from the file. A
// bad member doesn't stop the loop, so all of them are reported in one run.
bool ReadBack(const std::string& zipPath, const std::optional<std::string>& codeWord,
              const std::vector<StoredFile>& files) {
    int error = 0;
    tools::ZipPtr archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        tools::ReportError("can't open the written zipfile to check it", zipPath);
        return false;
    }
    if (codeWord)
        zip_set_default_password(archive.get(), codeWord->c_str());
    std::vector<char> buffer(1 << 18);
    bool good = true;
    const tools::RawNames members(archive.get());
    for (const StoredFile& stored : files) {
        const std::string& name = stored.file->stored;
        // libzip checks the CRC when it reaches the end of the member
        const zip_int64_t index = members.Find(name);
        // A name that isn't in the zipfile gives a null member, which counts as a failed check
        // like one that can't be opened.
        tools::ZipFilePtr member(
            index < 0 ? nullptr : zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
        zip_uint64_t total = 0;
        bool memberGood = member != nullptr;
        while (memberGood) {
            const zip_int64_t got = zip_fread(member.get(), buffer.data(), buffer.size());
            if (got < 0)
                memberGood = false;
            else if (got == 0)
                break;
            else
                total += static_cast<zip_uint64_t>(got);
        }
        if (!memberGood || total != stored.read.bytesRead) {
            tools::ReportError("check of the written member failed", name);
            good = false;
        }
    }
    return good;
}

// Compares the file with its status from when it was found, down to the nanosecond of its time.
// stat follows links, as the collector did for that status. The byte count also has to match,
// which shows a file that grew or shrank while it was read.
bool UnchangedSinceStored(const StoredFile& stored) {
    const Candidate& file = *stored.file;
    const SourceRead& read = stored.read;
    struct stat now {};
    if (stat(file.source.c_str(), &now) != 0)
        return false;
    return read.completed && !read.failed && read.bytesRead == static_cast<zip_uint64_t>(file.info.st_size) &&
           now.st_size == file.info.st_size && now.st_mtim.tv_sec == file.info.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == file.info.st_mtim.tv_nsec && now.st_ino == file.info.st_ino &&
           now.st_dev == file.info.st_dev;
}

// `dirs` holds (directory a file was deleted from, the filespec's directory it was found below).
void RemoveEmptiedDirs(const std::set<std::pair<std::string, std::string>>& dirs) {
    std::set<std::string> tried;
    // Backwards through the sorted set, "a/b" comes before "a", so a directory is reached after
    // those listed below it.
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
        std::string dir = it->first;
        std::string prefix = it->second == "." ? "" : it->second;
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        // Only directories strictly below the filespec's own are removed. With "docs" the prefix
        // is "docs/", which "docs/a" is longer than and begins with, while "docs" itself ends the
        // climb.
        while (dir.size() > prefix.size() && dir.compare(0, prefix.size(), prefix) == 0 &&
               !tried.count(dir)) {
            tried.insert(dir);
            // rmdir refuses a directory that still holds something, which also means its parents
            // can't be empty.
            if (rmdir(dir.c_str()) != 0)
                break;
            dir = tools::SplitPath(dir).first;
        }
    }
}

} // namespace

// Nothing is deleted unless every member passes the check, so the zipfile must be completely
// written before this call. True means that the check passed; files that could not be deleted, or
// had changed, are counted in `kept`.
bool MoveStoredFiles(const std::string& zipPath, const std::optional<std::string>& codeWord,
                     const std::vector<StoredFile>& files, bool removeEmptiedDirs, int& kept) {
    kept = 0;
    if (!ReadBack(zipPath, codeWord, files))
        return false;
    std::set<std::pair<std::string, std::string>> emptied;
    for (const StoredFile& stored : files) {
        const Candidate& file = *stored.file;
        if (!UnchangedSinceStored(stored)) {
            tools::Say("Not deleted: " + file.source + " (changed while it was stored)");
            ++kept;
            continue;
        }
        if (unlink(file.source.c_str()) != 0) {
            tools::ReportError(std::string("can't delete (") + tools::ErrorText(errno) + ")", file.source);
            ++kept;
            continue;
        }
        if (removeEmptiedDirs)
            emptied.emplace(tools::SplitPath(file.source).first, *file.baseDir);
    }
    // Done after the last deletion, as a directory may hold several of the files and is empty only
    // once all are gone.
    RemoveEmptiedDirs(emptied);
    return true;
}

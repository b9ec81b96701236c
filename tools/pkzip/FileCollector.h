// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns filespecs into the files to add and the names they are stored under.
#include <deque>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

// The part of a file's status that a run uses, under the names of struct stat: a run keeps one for
// every file it adds, and the whole struct stat would be a third of what it holds for many small files.
struct FileStatus {
    FileStatus() = default;
    FileStatus(const struct stat& info)
        : st_dev(info.st_dev), st_ino(info.st_ino), st_mode(info.st_mode), st_size(info.st_size),
          st_mtim(info.st_mtim) {}
    dev_t st_dev = 0;
    ino_t st_ino = 0;
    mode_t st_mode = 0;
    off_t st_size = 0;
    struct timespec st_mtim {}; // st_mtime is st_mtim.tv_sec
};

struct Candidate {
    std::string source; // path as found
    std::string stored; // member name ("sub/" for a directory entry)
    FileStatus info;    // of the file itself (a link's target)
    bool directory = false;
    // the filespec's directory, below which emptied directories may be removed; one for all its files
    std::shared_ptr<const std::string> baseDir;
};

struct CollectOptions {
    bool recurse = false;
    bool relativePaths = false; // -p
    bool fullPaths = false;     // -P
    dev_t zipDevice = 0;        // the zipfile itself, never added to itself
    ino_t zipInode = 0;
    bool zipExists = false;
    // Keeps every directory's listing for the rest of the run, for runs of many filespecs (a list
    // file) that name files of the same directories: each directory is then read once, and a name
    // without wildcards is looked up rather than matched against every file.
    bool reuseListings = false;
};

class FileCollector {
public:
    explicit FileCollector(CollectOptions options) : options_(options) {}

    // Adds what `filespec` names; false when it names nothing.
    bool AddFilespec(const std::string& filespec);
    const std::deque<Candidate>& Found() const { return found_; }
    int Skipped() const { return skipped_; }
    // Frees the directory listings kept for the run's filespecs once all of them are added.
    void ForgetListings() { std::unordered_map<std::string, Listing>().swap(listings_); }

private:
    struct Entry {
        std::string name;
        bool directory = false; // of its own, not through a link
    };
    struct Listing {
        std::vector<Entry> entries; // sorted by name
        // (hash of the case-folded name, entry index), sorted; made at the first look-up of a name
        // without wildcards.
        std::vector<std::pair<size_t, size_t>> byFoldedHash;
    };

    // The listing of `dir`, read now or kept from earlier in the run; `scratch` holds one not kept.
    Listing& ListingOf(const std::string& dir, Listing& scratch);
    // Indexes of the entries that `pattern` matches, in name order.
    std::vector<size_t> Matching(Listing& listing, const std::string& pattern) const;
    void Walk(const std::string& dir, const std::string& relative, const std::string& pattern,
              const std::string& storedPrefix, const std::shared_ptr<const std::string>& baseDir, bool& any);
    bool IsZipFile(const struct stat& info) const;
    // False (and the file counted as skipped) when its stored name could climb out when unpacked.
    bool StoredNameIsSafe(const Candidate& found);

    CollectOptions options_;
    std::unordered_map<std::string, Listing> listings_;
    // a deque: a vector of a million candidates would, while it grows, hold its old and new copies at once
    std::deque<Candidate> found_;
    int skipped_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Extraction that never writes outside its output directory: every directory is entered without
// following links, links are neither created nor written through, and each file is written under a
// temporary name and renamed into place only after its CRC has been checked.
#include "CodeWord.h"
#include "EntryDecision.h"
#include "ExtractOutcome.h"
#include "FreeSpace.h"
#include "Handles.h"
#include "MadeDirs.h"
#include "ParallelWriter.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>
#include <zip.h>

namespace tools {

struct ExtractOptions {
    bool restoreDirs = true;   // keep stored directories; otherwise every file lands flat
    bool overwriteAll = false; // replace existing files without asking
};

class SafeExtractor {
public:
    SafeExtractor(zip_t* archive, CodeWordSource& codeWord, ExtractOptions options);
    SafeExtractor(const SafeExtractor&) = delete;
    SafeExtractor& operator=(const SafeExtractor&) = delete;

    // Opens the output directory, creating it (and its parents) when missing.
    bool OpenOutputDir(const std::string& path);
    ExtractOutcome Extract(zip_uint64_t index);

    // Extracts every member whose index `wanted` accepts (every member when `wanted` is empty), and
    // answers the extractor's exit code: 0; 1 a member skipped; 2 a damaged member; 51 the zipfile ends
    // early; 50 the disk is full: a write that failed for lack of space stops at once, a member refused
    // for its declared size lets the run go on. `matched` tells whether any member was wanted.
    int ExtractAll(const std::function<bool(zip_uint64_t index)>& wanted, bool& matched);
    // The same run over several readings of one zipfile (the slices of its directory) in turn, with
    // one state: counts, exit code, writers, directories made, answers given. ExtractAll is
    // BeginRun, ExtractMembers, EndRun.
    void BeginRun();
    // The members of the current reading that `wanted` accepts; false once the disk is full.
    bool ExtractMembers(const std::function<bool(zip_uint64_t index)>& wanted);
    // Moves on to `archive`, the next slice. The writers' results are taken first: a member handed
    // back to be written in order is read again from the reading it came from.
    void UseArchive(zip_t* archive);
    int EndRun(bool& matched);
    // Of the last ExtractAll: the members wanted, and those of them written whole (or made).
    size_t WantedCount() const { return wantedCount_; }
    size_t ExtractedCount() const { return extractedCount_; }

private:
    // Says that the member is skipped, and why.
    ExtractOutcome Skip(const std::string& shown, const std::string& reason);
    // A stored directory, made (when directories are kept) below the output directory.
    ExtractOutcome MakeDirectory(const std::string& relative, const std::string& shown);
    // The member's refusal for its declared size, when it is refused.
    std::optional<ExtractOutcome> CheckRoom(const zip_stat_t& st, const std::string& shown);
    // A file member from the choice of its directory and name to its writing or its hand-off.
    ExtractOutcome PlaceFile(zip_uint64_t index, const zip_stat_t& st, const EntryDecision& decision,
                             ZipFilePtr member, bool forWriter);
    // The directory a file lands in, the writer's open one when it is the same; null with errno set.
    // `madeByThisRun`: this run created it.
    std::shared_ptr<UniqueFd> OpenTargetDir(const std::string& dirPart, bool forWriter, MadeDirs& made,
                                            bool& madeByThisRun);
    // What to do with a file of the member's name that exists: the user is asked unless every file is
    // to be replaced. Renamed: `relative` is the user's new name; Skip: `reason` says why.
    enum class Existing { Replace, Skip, Renamed, AskAgain };
    Existing AskAboutExisting(const struct stat& existing, std::string& relative, std::string& reason);
    // nullptr with `failure` set when the member is skipped or unreadable.
    ZipFilePtr OpenMember(zip_uint64_t index, const zip_stat_t& st, ExtractOutcome& failure);
    // `replacing`: a file of that name exists and is to be replaced.
    ExtractOutcome WriteFile(ZipFilePtr member, const zip_stat_t& st, unsigned mode, int dirFd,
                             const std::string& leaf, const std::string& shown, bool replacing);
    // Whether the parallel writer can take the member: plain, stored or deflated, not large.
    static bool ForParallelWriter(const zip_stat_t& st);
    // Hands a checked member to the parallel writer; false when it must be written in order.
    bool HandOff(zip_uint64_t index, const zip_stat_t& st, unsigned mode, std::shared_ptr<UniqueFd> dir,
                 const std::string& leaf, const std::string& shown, std::unique_ptr<MadeDirs>& made,
                 bool nameUnchecked);
    // Prints and counts the parallel writer's results: those ready, at least one, or every one. Called
    // before anything else is printed, so that the console keeps member order.
    enum class Waiting { No, ForOne, ForAll };
    void Deliver(Waiting waiting);
    void Flush() { Deliver(Waiting::ForAll); }
    // Whether the member at `relative` must wait for the writers, so that it meets what one processor
    // would have made before it: its path runs through a file a writer is still making, or (as a file,
    // or a directory that must stay) it is a directory made for a writer's member, which goes again
    // when that member fails.
    bool DependsOnWriters(const std::string& relative, bool directory) const;
    // Waits for every writer and removes, when empty, the directories of the members that failed.
    void Settle();
    void Count(ExtractOutcome outcome);
    // A member written whole whose mode or time could not be set.
    void CountWarning() { Count(ExtractOutcome::Skipped); } // the exit code of a member skipped

    zip_t* archive_;
    CodeWordSource& codeWord_;
    ExtractOptions options_;
    UniqueFd outFd_;
    unsigned tempCounter_ = 0;
    unsigned umask_;
    bool unnamedFiles_; // false once the file system has shown it makes none
    int result_ = 0;
    bool matched_ = false;
    size_t wantedCount_ = 0;
    size_t extractedCount_ = 0;
    bool diskFull_ = false; // a write failed for lack of space: nothing more is written
    bool noRoom_ = false;   // a member was refused for its declared size
    bool inOrder_ = false;  // writing one member in order for the parallel writer
    // made for members that failed in the parallel writer: removed, when still empty, at the end or
    // when a member depends on them
    std::vector<std::unique_ptr<MadeDirs>> failedDirs_;
    std::unordered_multiset<std::string> writersDirs_; // made for the writers' members, until they land
    std::unique_ptr<ParallelWriter> writer_;
    std::string writerDirPart_; // the directory of the last member handed to the writer
    std::shared_ptr<UniqueFd> writerDir_;
    bool writerDirMade_ = false; // made by this run
    FreeSpace freeSpace_;
    std::unordered_set<std::string> inFlight_; // where the writers' members land, below the output
    std::chrono::steady_clock::time_point lastFlush_{};
};

} // namespace tools

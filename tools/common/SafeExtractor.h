#pragma once
// Extraction that never writes outside its output directory: every directory is entered without
// following links, links are neither created nor written through, and each file is written under a
// temporary name and renamed into place only after its CRC has been checked.
#include "CodeWord.h"
#include "FreeSpace.h"
#include "Handles.h"
#include "MadeDirs.h"
#include "ParallelWriter.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>
#include <zip.h>

namespace tools {

struct ExtractOptions {
    bool restoreDirs = true;   // keep stored directories; otherwise every file lands flat
    bool overwriteAll = false; // replace existing files without asking
};

// Deferred: handed to the parallel writer, whose result comes later in member order.
enum class ExtractOutcome { Extracted, Skipped, DataError, DiskFull, ReadError, Deferred };

class SafeExtractor {
public:
    SafeExtractor(zip_t* archive, CodeWordSource& codeWord, ExtractOptions options);
    SafeExtractor(const SafeExtractor&) = delete;
    SafeExtractor& operator=(const SafeExtractor&) = delete;

    // Opens the output directory, creating it (and its parents) when missing.
    bool OpenOutputDir(const std::string& path);
    ExtractOutcome Extract(zip_uint64_t index);

    // Extracts every member whose name `wanted` accepts, decoded (UTF-8, or code page 437 read into
    // UTF-8) or as its stored bytes (every member when `wanted` is empty), and answers the extractor's
    // exit code: 0; 1 a member skipped; 2 a damaged member; 51 the zipfile ends early; 50 the disk is
    // full, which stops at once. `matched` tells whether any member was wanted.
    int ExtractAll(const std::function<bool(const char* name)>& wanted, bool& matched);
    // Of the last ExtractAll: the members wanted, and those of them written whole (or made).
    size_t WantedCount() const { return wantedCount_; }
    size_t ExtractedCount() const { return extractedCount_; }

private:
    bool Wanted(zip_uint64_t index, const std::function<bool(const char* name)>& wanted) const;
    // Enters `relative` below the output directory without following links; with `made`, missing
    // directories are created and recorded there.
    UniqueFd OpenRelativeDir(const std::string& relative, MadeDirs* made);
    // nullptr with `failure` set when the member is skipped or unreadable.
    ZipFilePtr OpenMember(zip_uint64_t index, const zip_stat_t& st, ExtractOutcome& failure);
    // `replacing`: a file of that name exists and is to be replaced.
    ExtractOutcome WriteFile(ZipFilePtr member, const zip_stat_t& st, unsigned mode, int dirFd,
                             const std::string& leaf, const std::string& shown, bool replacing);
    // Whether the parallel writer can take the member: plain, stored or deflated, not large.
    static bool ForParallelWriter(const zip_stat_t& st);
    // Hands a checked member to the parallel writer; false when it must be written in order.
    bool HandOff(zip_uint64_t index, const zip_stat_t& st, unsigned mode, std::shared_ptr<UniqueFd> dir,
                 const std::string& leaf, const std::string& shown, std::unique_ptr<MadeDirs>& made);
    // Prints and counts the parallel writer's results: those ready, at least one, or every one. Called
    // before anything else is printed, so that the console keeps member order.
    enum class Waiting { No, ForOne, ForAll };
    void Deliver(Waiting waiting);
    void Flush() { Deliver(Waiting::ForAll); }
    void Count(ExtractOutcome outcome);

    zip_t* archive_;
    CodeWordSource& codeWord_;
    ExtractOptions options_;
    UniqueFd outFd_;
    unsigned tempCounter_ = 0;
    unsigned umask_;
    bool unnamedFiles_; // false once the file system has shown it makes none
    int result_ = 0;
    size_t wantedCount_ = 0;
    size_t extractedCount_ = 0;
    bool diskFull_ = false;
    bool inOrder_ = false; // writing one member in order for the parallel writer
    // made for members that failed in the parallel writer: removed, when still empty, at the end
    std::vector<std::unique_ptr<MadeDirs>> failedDirs_;
    std::unique_ptr<ParallelWriter> writer_;
    std::string writerDirPart_; // the directory of the last member handed to the writer
    std::shared_ptr<UniqueFd> writerDir_;
    bool writerDirMade_ = false; // made by this run
    FreeSpace freeSpace_;
    std::unordered_set<std::string> inFlight_; // where the writers' members land, below the output
    std::chrono::steady_clock::time_point lastFlush_{};
};

} // namespace tools

#pragma once
// Extraction that never writes outside its output directory: every directory is entered without
// following links, links are neither created nor written through, and each file is written under a
// temporary name and renamed into place only after its CRC has been checked.
#include "CodeWord.h"
#include "Handles.h"
#include "MadeDirs.h"

#include <functional>
#include <string>
#include <zip.h>

namespace tools {

struct ExtractOptions {
    bool restoreDirs = true;   // keep stored directories; otherwise every file lands flat
    bool overwriteAll = false; // replace existing files without asking
};

enum class ExtractOutcome { Extracted, Skipped, DataError, DiskFull, ReadError };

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

private:
    bool Wanted(zip_uint64_t index, const std::function<bool(const char* name)>& wanted) const;
    // Enters `relative` below the output directory without following links; with `made`, missing
    // directories are created and recorded there.
    UniqueFd OpenRelativeDir(const std::string& relative, MadeDirs* made);
    // nullptr with `failure` set when the member is skipped or unreadable.
    ZipFilePtr OpenMember(zip_uint64_t index, const zip_stat_t& st, ExtractOutcome& failure);
    ExtractOutcome WriteFile(ZipFilePtr member, const zip_stat_t& st, unsigned mode, int dirFd,
                             const std::string& leaf, const std::string& shown);

    zip_t* archive_;
    CodeWordSource& codeWord_;
    ExtractOptions options_;
    UniqueFd outFd_;
    unsigned tempCounter_ = 0;
    unsigned umask_;
};

} // namespace tools

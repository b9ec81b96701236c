// SPDX-License-Identifier: GPL-3.0-or-later
// pkzip: adds files to a new or existing zipfile, rewritten atomically.
// A run goes through five steps: read the command line, open the zipfile, add the files, write the
// zipfile, and (with -m) move the files that were stored.
#include "CodeWord.h"
#include "CommentCopy.h"
#include "CommentText.h"
#include "Console.h"
#include "FileCollector.h"
#include "FileSource.h"
#include "Handles.h"
#include "Interrupt.h"
#include "ListFile.h"
#include "MoveStoredFiles.h"
#include "PkzipExit.h"
#include "RawNames.h"
#include "SystemProblem.h"
#include "ToolArgs.h"
#include "ZipTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <zip.h>

namespace {

using namespace pkzip_exit;

// What the command line asks for.
struct Request {
    std::string zipPath;
    std::vector<std::string> filespecs;
    bool setComment = false;
    std::string comment;
    bool move = false;
    zip_uint32_t level = 6;
    CollectOptions collect;
    std::optional<std::string> codeWord; // encrypt with it when set
};

// The zipfile as opened for this run.
struct OpenedZip {
    tools::ZipPtr archive;
    bool existed = false;
    struct stat info {};
};

// What the adding step put into the zipfile, kept until it is written and the move is done.
struct AddedFiles {
    // Same-named members are found by the bytes of their names: a file name here is bytes, stored as it
    // is (libzip marks it UTF-8 only when it is valid UTF-8).
    std::unique_ptr<tools::RawNames> members;
    std::unique_ptr<FileCollector> collector; // owns the candidates that `stored` points to
    std::deque<FileSourceState> sources;      // one a file, where the zipfile's sources find them
    std::vector<std::pair<zip_uint64_t, FileSourceState*>> toDeflate;
    std::vector<StoredFile> stored;        // for a move (-m) only
    std::vector<const std::string*> names; // the collector's, in the order added
    int result = kOk;                      // kBadSpec when a file was skipped
    bool commentOnly = false;              // nothing changes but the comment
};

int Usage(const std::string& bad) {
    if (!bad.empty())
        tools::ReportError("unknown switch", bad);
    std::cerr << "Usage: pkzip [options] zipfile [options] filespecs... | @listfile\n"
                 "  -ex  maximal compression     -r  recurse into directories\n"
                 "  -p   store relative paths    -P  store the filespecs' paths\n"
                 "  -m   move (delete the files once stored and checked)\n"
                 "  -s[code]  encrypt with a code word    -&  span    -z  comment from input\n";
    return kBadParameters;
}

// Step 1: the command line, the code word and the comment. An exit code when the run stops here.
std::optional<int> ParseRequest(const std::vector<std::string>& words, Request& request) {
    const tools::ParsedArgs args =
        tools::ParseArgs(words, {"ex", "en", "ef", "es", "r", "p", "P", "m", "&", "z"});
    tools::CodeWordSource codeWordSource;
    codeWordSource.Take(args.codeWordSwitch, args.codeWord);
    if (!args.badSwitch.empty() || args.operands.empty())
        return Usage(args.badSwitch);

    request.zipPath = tools::WithZipExtension(args.operands[0]);
    std::string missingList;
    if (!tools::ExpandListFiles({args.operands.begin() + 1, args.operands.end()}, request.filespecs,
                                missingList)) {
        tools::ReportError("list file not found", missingList);
        return kNotFound;
    }
    request.setComment = args.Has("z");
    if (request.filespecs.empty() && !request.setComment) {
        tools::Say("Nothing to do!");
        return kNothingToAdd;
    }
    request.move = args.Has("m");
    if (args.Has("ex"))
        request.level = 9;
    else if (args.Has("ef"))
        request.level = 3;
    else if (args.Has("es"))
        request.level = 1;
    request.collect.recurse = args.Has("r");
    request.collect.relativePaths = args.Has("p");
    request.collect.fullPaths = args.Has("P");
    request.collect.reuseListings = request.filespecs.size() > 1;

    if (args.codeWordSwitch && !request.filespecs.empty()) {
        request.codeWord = codeWordSource.Get();
        if (!request.codeWord) {
            tools::ReportError("no code word given");
            return kBadParameters;
        }
    }

    if (request.setComment) {
        std::cout << "Enter the zipfile comment, end with ^Z or end of input:" << std::endl;
        const std::optional<std::string> comment = tools::ReadComment(std::cin);
        if (!comment) {
            tools::ReportError("comment longer than 65,535 bytes");
            return kBadParameters;
        }
        request.comment = *comment;
    }
    return std::nullopt;
}

// Step 2: the zipfile, new or existing.
std::optional<int> OpenZipfile(Request& request, OpenedZip& zip) {
    zip.existed = stat(request.zipPath.c_str(), &zip.info) == 0;
    if (request.filespecs.empty() && !zip.existed) {
        tools::ReportError("zipfile not found", request.zipPath);
        return kNotFound;
    }
    if (zip.existed && access(request.zipPath.c_str(), W_OK) != 0) {
        tools::ReportError("zipfile is read-only", request.zipPath);
        return kReadOnly;
    }

    ZipTemporaries(request.zipPath).RemoveStale();
    int openError = 0;
    zip.archive.reset(zip_open(request.zipPath.c_str(), ZIP_CREATE, &openError));
    if (!zip.archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        tools::ReportError(std::string("can't open the zipfile (") + zip_error_strerror(&error) + ")",
                           request.zipPath);
        zip_error_fini(&error);
        return openError == ZIP_ER_NOZIP || openError == ZIP_ER_INCONS ? kZipError : kWriteError;
    }
    request.collect.zipExists = zip.existed;
    request.collect.zipDevice = zip.info.st_dev;
    request.collect.zipInode = zip.info.st_ino;
    return std::nullopt;
}

// Adds one directory entry; its index or -1.
zip_int64_t AddDirectory(zip_t* archive, const Candidate& file, tools::RawNames& members) {
    zip_int64_t index = members.Find(file.stored);
    // names found twice in a run were skipped before: a new one need not be remembered
    if (index < 0)
        index = zip_dir_add(archive, file.stored.c_str(), ZIP_FL_ENC_GUESS);
    if (index >= 0) {
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), file.info.st_mtime, 0);
        zip_file_set_external_attributes(
            archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
            (static_cast<zip_uint32_t>(S_IFDIR | (file.info.st_mode & 0777)) << 16) | 0x10);
    }
    return index;
}

// Adds one file, read when the zipfile is written; its index or -1.
zip_int64_t AddFile(zip_t* archive, const Request& request, const Candidate& file, AddedFiles& added) {
    FileSourceState* state = &added.sources.emplace_back();
    state->file = &file;
    state->level = static_cast<int>(request.level);
    zip_source_t* source = CreateFileSource(archive, *state);
    zip_int64_t index = -1;
    if (source) {
        // a same-named member is replaced in its place
        index = added.members->Find(file.stored);
        if (index >= 0 && zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) != 0)
            index = -1;
        else if (index < 0)
            index = zip_file_add(archive, file.stored.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0)
            zip_source_free(source);
    }
    if (index >= 0) {
        const auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, request.level);
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(S_IFREG | (file.info.st_mode & 07777))
                                             << 16);
        if (request.codeWord &&
            zip_file_set_encryption(archive, at, ZIP_EM_TRAD_PKWARE, request.codeWord->c_str()) != 0)
            index = -1;
    }
    if (index >= 0) {
        if (request.move)
            added.stored.push_back({&file, state});
        added.toDeflate.emplace_back(static_cast<zip_uint64_t>(index), state);
    }
    return index;
}

// Step 3: finds the files the filespecs name and enters them into the zipfile.
// The filespecs are let go once their files are found: for a list file of many names they, and the
// directory listings kept for them, would otherwise stay while libzip writes.
std::optional<int> AddFiles(zip_t* archive, Request& request, AddedFiles& added) {
    added.collector = std::make_unique<FileCollector>(request.collect);
    // a new comment alone looks up no names
    if (!request.filespecs.empty())
        added.members = std::make_unique<tools::RawNames>(archive);
    for (const std::string& filespec : request.filespecs) {
        if (!added.collector->AddFilespec(filespec)) {
            tools::ReportError("no file matches", filespec);
            added.result = kBadSpec;
        }
    }
    if (added.collector->Skipped() > 0)
        added.result = kBadSpec;
    std::vector<std::string>().swap(request.filespecs);
    added.collector->ForgetListings();

    // The first file found for each stored name, by sorting indexes rather than building a map of the
    // names: for many files such a map would be one of the largest things a run holds.
    const std::vector<Candidate>& found = added.collector->Found();
    std::vector<uint32_t> byName(found.size());
    for (uint32_t i = 0; i < byName.size(); ++i)
        byName[i] = i;
    std::stable_sort(byName.begin(), byName.end(),
                     [&found](uint32_t a, uint32_t b) { return found[a].stored < found[b].stored; });
    std::vector<uint32_t> firstOf(found.size());
    for (size_t i = 0; i < byName.size(); ++i)
        firstOf[byName[i]] = i > 0 && found[byName[i]].stored == found[byName[i - 1]].stored
                                 ? firstOf[byName[i - 1]]
                                 : byName[i];
    std::vector<uint32_t>().swap(byName);
    added.toDeflate.reserve(found.size());
    if (request.move)
        added.stored.reserve(found.size());
    added.names.reserve(found.size());
    for (uint32_t i = 0; i < found.size(); ++i) {
        const Candidate& file = found[i];
        const bool fresh = firstOf[i] == i;
        if (!fresh && file.directory)
            continue; // the same empty directory reached from two filespecs
        if (!fresh) {
            tools::Say("Skipping: " + file.source + " (same name as " + found[firstOf[i]].source + ")");
            added.result = kBadSpec;
            continue;
        }
        const zip_int64_t index = file.directory ? AddDirectory(archive, file, *added.members)
                                                 : AddFile(archive, request, file, added);
        if (index < 0) {
            tools::ReportError(std::string("can't add (") + zip_strerror(archive) + ")", file.source);
            return kWriteError;
        }
        added.names.push_back(&file.stored);
    }

    if (added.names.empty() && !request.setComment) {
        tools::Say("Nothing to do!");
        return kNothingToAdd;
    }
    // The comment the archive already has is left as it is, whatever its bytes: an
    // old archive's code-page comment, written back unedited, is no error.
    int oldLength = 0;
    const char* oldComment = zip_get_archive_comment(archive, &oldLength, ZIP_FL_ENC_RAW);
    const std::string& comment = request.comment;
    const bool sameComment = oldComment && static_cast<size_t>(oldLength) == comment.size() &&
                             comment.compare(0, comment.size(), oldComment, comment.size()) == 0;
    if (request.setComment && !sameComment &&
        zip_set_archive_comment(archive, comment.c_str(), static_cast<zip_uint16_t>(comment.size())) != 0) {
        tools::ReportError("the comment can't be stored (it must be plain text or UTF-8)");
        return kBadParameters;
    }
    added.commentOnly = request.setComment && !sameComment && added.names.empty();
    return std::nullopt;
}

int CloseFailureExit(zip_t* archive, const std::deque<FileSourceState>& sources) {
    for (const FileSourceState& source : sources) {
        if (source.failed)
            return kCantOpenFile;
    }
    const zip_error_t* error = zip_get_error(archive);
    const int system = zip_error_code_system(error);
    if (system == ENOSPC || system == EDQUOT)
        return kDiskFull;
    return kWriteError;
}

struct WriteProgress {
    ZipTemporaries temporaries;
    bool armed = false;
    int shown = -1;
};

void ShowProgress(zip_t*, double done, void* data) {
    auto& progress = *static_cast<WriteProgress*>(data);
    // libzip made its temporary file just before its first report
    if (!progress.armed)
        progress.armed = progress.temporaries.ArmWhenOpen();
    const int percent = static_cast<int>(done * 100);
    if (percent != progress.shown) {
        progress.shown = percent;
        tools::Progress("Writing zipfile (" + std::to_string(percent) + "%)");
    }
}

// The lines for what was added, from what the deflater handed to libzip: reading the new zipfile back
// for them would cost as long as writing it for many small files.
void PrintAdded(const AddedFiles& added, bool encrypted) {
    size_t nextSource = 0;
    for (const std::string* entry : added.names) {
        const std::string& name = *entry;
        if (name.back() == '/') {
            tools::Say("Adding: " + name);
            continue;
        }
        const FileSourceState& source = added.sources[nextSource++];
        // an encrypted member's data begins with the 12-byte encryption header
        const zip_uint64_t stored = source.deflatedBytes + (encrypted ? 12 : 0);
        int saved = 0;
        if (source.bytesRead > 0 && stored < source.bytesRead)
            saved = static_cast<int>(100 - (stored * 100) / source.bytesRead);
        tools::Say("Adding: " + name + "  Deflating (" + std::to_string(saved) + "%), done.");
    }
}

// A new comment alone, written by copying the zipfile rather than rewriting it through libzip; false
// when the zipfile must be rewritten after all. libzip's reading of it is let go before the copy.
bool CopyWithComment(const Request& request, OpenedZip& zip, int& exitCode) {
    zip_t* archive = zip.archive.get();
    int oldLength = 0;
    const char* old = zip_get_archive_comment(archive, &oldLength, ZIP_FL_ENC_RAW | ZIP_FL_UNCHANGED);
    const zip_int64_t entries = zip_get_num_entries(archive, ZIP_FL_UNCHANGED);
    if (entries < 0)
        return false;
    const std::optional<CommentCopyPlan> plan =
        PlanCommentCopy(request.zipPath, zip.info, static_cast<uint64_t>(entries),
                        std::string_view(old ? old : "", old ? static_cast<size_t>(oldLength) : 0));
    if (!plan)
        return false;
    zip.archive.reset();
    if (!WriteCommentCopy(*plan, request.zipPath, request.comment)) {
        const int error = errno;
        tools::ReportError("can't write the zipfile (" + tools::ErrorText(error) + "), left as it was",
                           request.zipPath);
        exitCode = error == ENOSPC || error == EDQUOT ? kDiskFull : kWriteError;
        return true;
    }
    exitCode = kOk;
    return true;
}

// Step 4: deflates ahead of libzip and writes the zipfile; an existing one is replaced only when the
// whole new one is written.
std::optional<int> WriteZipfile(const Request& request, OpenedZip& zip, AddedFiles& added) {
    if (int exitCode = kOk; added.commentOnly && CopyWithComment(request, zip, exitCode))
        return exitCode == kOk ? std::nullopt : std::optional<int>(exitCode);
    ParallelDeflater deflater(static_cast<int>(request.level));
    // libzip writes the entries in the order of their indexes (a replaced member keeps its place)
    std::sort(added.toDeflate.begin(), added.toDeflate.end());
    deflater.Reserve(added.toDeflate.size());
    for (auto& [index, state] : added.toDeflate) {
        state->deflater = &deflater;
        state->job =
            deflater.Add(state->Path(), state->Size(), state->file->info.st_dev, state->file->info.st_ino);
    }
    deflater.Start();

    zip_t* archive = zip.archive.get();
    WriteProgress progress{ZipTemporaries(request.zipPath)};
    zip_register_progress_callback_with_state(archive, 0.01, ShowProgress, nullptr, &progress);
    const int closed = zip_close(archive);
    tools::DisarmTemporary(); // renamed into place, or removed by libzip
    if (closed != 0) {
        tools::Progress("");
        tools::ReportError(std::string("can't write the zipfile (") + zip_strerror(archive) +
                               "), left as it was",
                           request.zipPath);
        const int exitCode = CloseFailureExit(archive, added.sources);
        zip.archive.reset(); // while the deflater its sources point to is still there
        return exitCode;
    }
    static_cast<void>(zip.archive.release()); // zip_close freed it
    tools::Progress("");
    PrintAdded(added, request.codeWord.has_value());
    return std::nullopt;
}

// Step 5 (-m): deletes the stored files once the written zipfile checks out.
int MoveFiles(const Request& request, const AddedFiles& added) {
    if (!request.move || added.stored.empty())
        return added.result;
    int kept = 0;
    if (!MoveStoredFiles(request.zipPath, request.codeWord, added.stored, request.collect.recurse, kept)) {
        tools::ReportError("nothing deleted, the zipfile did not check out", request.zipPath);
        return kWriteError;
    }
    return kept > 0 ? kBadSpec : added.result;
}

} // namespace

int main(int argc, char** argv) {
    tools::SetToolName("pkzip");
    tools::CleanUpOnInterrupt(kInterrupted);
    Request request;
    if (std::optional<int> stop = ParseRequest({argv + 1, argv + argc}, request))
        return *stop;
    AddedFiles added; // outlives the zipfile's handle, whose sources read from it
    OpenedZip zip;
    if (std::optional<int> stop = OpenZipfile(request, zip))
        return *stop;
    if (std::optional<int> stop = AddFiles(zip.archive.get(), request, added))
        return *stop;
    if (std::optional<int> stop = WriteZipfile(request, zip, added))
        return *stop;
    return MoveFiles(request, added);
}

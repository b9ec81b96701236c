// SPDX-License-Identifier: GPL-3.0-or-later
// pkzip: adds files to a new or existing zipfile, rewritten atomically.
// A run goes through five steps: read the command line, open the zipfile, add the files, write the
// zipfile, and (with -m) move the files that were stored. The zipfile is assembled by the run itself,
// with libzip writing one slice of new members at a time (ZipAssembler); an existing zipfile that the
// run's own walk has doubts about, or one with bytes in front of it, is read and written whole by
// libzip.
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
#include "OldZipfile.h"
#include "ParallelDeflater.h"
#include "PkzipExit.h"
#include "RawNames.h"
#include "SliceTarget.h"
#include "SystemProblem.h"
#include "ToolArgs.h"
#include "ZipAssembler.h"
#include "ZipTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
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

// The zipfile as opened for this run: by the run's own walk (`old`, none for a new zipfile), or, for
// one the walk has doubts about or one with bytes in front, by libzip (`archive`), which then writes
// the whole zipfile as it reads it.
struct OpenedZip {
    tools::ZipPtr archive;
    std::unique_ptr<OldZipfile> old;
    bool existed = false;
    struct stat info {};
};

// How many new members libzip holds at a time, a slice of the zipfile apiece; MORDANE_PKZIP_SLICE
// sets another count (for tests that need many slices of few files).
size_t SliceMembers() {
    constexpr size_t kDefault = 32768;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread starts
    const char* text = std::getenv("MORDANE_PKZIP_SLICE");
    if (!text)
        return kDefault;
    char* end = nullptr;
    const unsigned long long count = std::strtoull(text, &end, 10);
    return end != text && *end == '\0' && count > 0 ? static_cast<size_t>(count) : kDefault;
}

// The files libzip reads when it writes: their sources' states, and the order the deflater takes them in.
struct SourcesToWrite {
    std::deque<FileSourceState> states;
    std::vector<std::pair<zip_uint64_t, FileSourceState*>> toDeflate;
};

// What the adding step put into the zipfile, kept until it is written and the move is done.
struct AddedFiles {
    // Same-named members are found by the bytes of their names: a file name here is bytes, stored as it
    // is (libzip marks it UTF-8 only when it is valid UTF-8).
    std::unique_ptr<tools::RawNames> members; // libzip's reading only
    std::unique_ptr<FileCollector> collector; // owns the candidates that `stored` points to
    SourcesToWrite sources; // libzip's reading: one a file, where the zipfile's sources find them
    // the run's own: the candidates to add, in order, and the old member each replaces or -1 (none
    // for a new zipfile)
    std::vector<const Candidate*> toAdd;
    std::vector<int64_t> replaces;
    std::string comment;                   // the run's own: the comment the zipfile ends with
    std::vector<StoredFile> stored;        // for a move (-m) only
    std::vector<const std::string*> names; // libzip's reading: the collector's, in the order added
    std::vector<int8_t> saved;             // a file's percentage saved, in the order added
    int result = kOk;                      // kBadSpec when a file was skipped
    bool commentOnly = false;              // nothing changes but the comment
    bool nothingChanges = false;           // the run's own: the same comment alone

    size_t Count() const { return names.size() + toAdd.size(); }
    const std::string& Name(size_t i) const { return names.empty() ? toAdd[i]->stored : *names[i]; }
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
    // a path that can't name a file at all (its directory a file, say) is libzip's to refuse
    const bool unreachable = !zip.existed && errno != ENOENT;
    if (request.filespecs.empty() && !zip.existed) {
        tools::ReportError("zipfile not found", request.zipPath);
        return kNotFound;
    }
    if (zip.existed && access(request.zipPath.c_str(), W_OK) != 0) {
        tools::ReportError("zipfile is read-only", request.zipPath);
        return kReadOnly;
    }

    ZipTemporaries(request.zipPath).RemoveStale();
    request.collect.zipExists = zip.existed;
    request.collect.zipDevice = zip.info.st_dev;
    request.collect.zipInode = zip.info.st_ino;
    if (zip.existed) {
        // a new comment alone looks up no names
        zip.old = std::make_unique<OldZipfile>();
        if (!zip.old->Read(request.zipPath, zip.info, !request.filespecs.empty()))
            zip.old.reset();
    }
    if ((!zip.existed && !unreachable) || zip.old)
        return std::nullopt;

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
    return std::nullopt;
}

// Adds one directory entry; its index or -1. `members`: the zipfile's, whose same-named entry is
// changed in its place, or none for a slice of new members.
zip_int64_t AddDirectory(zip_t* archive, const Candidate& file, const tools::RawNames* members) {
    zip_int64_t index = members ? members->Find(file.stored) : -1;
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

// Adds one file, read when the zipfile is written; its index or -1. `members` as for AddDirectory.
zip_int64_t AddFile(zip_t* archive, const Request& request, const Candidate& file,
                    const tools::RawNames* members, SourcesToWrite& sources) {
    FileSourceState* state = &sources.states.emplace_back();
    state->file = &file;
    state->level = static_cast<int>(request.level);
    zip_source_t* source = CreateFileSource(archive, *state);
    zip_int64_t index = -1;
    if (source) {
        // a same-named member is replaced in its place
        index = members ? members->Find(file.stored) : -1;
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
    if (index >= 0)
        sources.toDeflate.emplace_back(static_cast<zip_uint64_t>(index), state);
    return index;
}

// Whether libzip takes `comment` as an archive comment (plain text or UTF-8), asked of an empty
// archive in memory, so that the run's own writing refuses what libzip's would.
bool CommentStorable(const std::string& comment) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    tools::ZipPtr probe(source ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr);
    if (source && !probe)
        zip_source_free(source);
    zip_error_fini(&error);
    return probe && zip_set_archive_comment(probe.get(), comment.c_str(),
                                            static_cast<zip_uint16_t>(comment.size())) == 0;
}

// The comment of a zipfile libzip writes whole: the old one is left as it is, whatever its bytes (an
// old archive's code-page comment, written back unedited, is no error).
std::optional<int> SetLibzipComment(zip_t* archive, const Request& request, AddedFiles& added) {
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
    added.commentOnly = request.setComment && !sameComment && added.Count() == 0;
    return std::nullopt;
}

// The same for the run's own writing.
std::optional<int> SetOwnComment(const OpenedZip& zip, const Request& request, AddedFiles& added) {
    const std::string oldComment = zip.old ? zip.old->Comment() : std::string();
    const bool sameComment = request.comment == oldComment;
    if (request.setComment && !sameComment && !CommentStorable(request.comment)) {
        tools::ReportError("the comment can't be stored (it must be plain text or UTF-8)");
        return kBadParameters;
    }
    added.comment = request.setComment ? request.comment : oldComment;
    added.commentOnly = request.setComment && !sameComment && added.Count() == 0;
    added.nothingChanges = added.Count() == 0 && !added.commentOnly;
    return std::nullopt;
}

// Step 3: finds the files the filespecs name and enters them into the zipfile (libzip's reading) or
// into the run's list of what to add.
// The filespecs are let go once their files are found: for a list file of many names they, and the
// directory listings kept for them, would otherwise stay while the zipfile is written.
std::optional<int> AddFiles(OpenedZip& zip, Request& request, AddedFiles& added) {
    zip_t* archive = zip.archive.get();
    added.collector = std::make_unique<FileCollector>(request.collect);
    // a new comment alone looks up no names
    if (archive && !request.filespecs.empty())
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
    const std::deque<Candidate>& found = added.collector->Found();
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
    if (archive) {
        added.sources.toDeflate.reserve(found.size());
        added.names.reserve(found.size());
    } else {
        added.toAdd.reserve(found.size());
        if (zip.old)
            added.replaces.reserve(found.size());
    }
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
        if (!archive) {
            added.toAdd.push_back(&file);
            // a same-named member is replaced in its place
            if (zip.old) {
                const int64_t replaced = zip.old->Find(file.stored);
                if (replaced >= 0)
                    zip.old->Replace(static_cast<uint64_t>(replaced));
                added.replaces.push_back(replaced);
            }
            continue;
        }
        added.names.push_back(&file.stored);
        const zip_int64_t index = file.directory
                                      ? AddDirectory(archive, file, added.members.get())
                                      : AddFile(archive, request, file, added.members.get(), added.sources);
        if (index < 0) {
            tools::ReportError(std::string("can't add (") + zip_strerror(archive) + ")", file.source);
            return kWriteError;
        }
    }

    if (added.Count() == 0 && !request.setComment) {
        tools::Say("Nothing to do!");
        return kNothingToAdd;
    }
    return archive ? SetLibzipComment(archive, request, added) : SetOwnComment(zip, request, added);
}

int SystemFailureExit(int error) {
    return error == ENOSPC || error == EDQUOT ? kDiskFull : kWriteError;
}

// Says that writing failed for the system's `error` and the zipfile is as it was; the exit code.
int WriteFailure(const Request& request, int error) {
    tools::ReportError("can't write the zipfile (" + tools::ErrorText(error) + "), left as it was",
                       request.zipPath);
    return SystemFailureExit(error);
}

int CloseFailureExit(zip_t* archive, const std::deque<FileSourceState>& sources) {
    for (const FileSourceState& source : sources) {
        if (source.failed)
            return kCantOpenFile;
    }
    return SystemFailureExit(zip_error_code_system(zip_get_error(archive)));
}

struct WriteProgress {
    ZipTemporaries temporaries;
    bool findTemporary = false; // libzip's own, when libzip writes the whole zipfile
    bool armed = false;
    int shown = -1;
    // the slice being written: its first member and its count, of the run's `total`
    size_t first = 0;
    size_t count = 1;
    size_t total = 1;
};

void ShowProgress(zip_t*, double done, void* data) {
    auto& progress = *static_cast<WriteProgress*>(data);
    // libzip made its temporary file just before its first report
    if (progress.findTemporary && !progress.armed)
        progress.armed = progress.temporaries.ArmWhenOpen();
    const int percent =
        static_cast<int>((static_cast<double>(progress.first) + done * static_cast<double>(progress.count)) *
                         100 / static_cast<double>(progress.total));
    if (percent != progress.shown) {
        progress.shown = percent;
        tools::Progress("Writing zipfile (" + std::to_string(percent) + "%)");
    }
}

// Deflates the sources' files, in the order libzip reads them, on all processors ahead of it.
void StartDeflating(ParallelDeflater& deflater, SourcesToWrite& sources) {
    deflater.Reserve(sources.toDeflate.size());
    for (auto& [index, state] : sources.toDeflate) {
        state->deflater = &deflater;
        state->job =
            deflater.Add(state->Path(), state->Size(), state->file->info.st_dev, state->file->info.st_ino);
    }
    deflater.Start();
}

// What the written files' sources read, kept for the lines of what was added and for a move once
// their states are gone.
void KeepWhatWasRead(const Request& request, const std::deque<FileSourceState>& states, AddedFiles& added) {
    for (const FileSourceState& source : states) {
        // an encrypted member's data begins with the 12-byte encryption header
        const zip_uint64_t stored = source.deflatedBytes + (request.codeWord ? 12 : 0);
        int saved = 0;
        if (source.bytesRead > 0 && stored < source.bytesRead)
            saved = static_cast<int>(100 - (stored * 100) / source.bytesRead);
        added.saved.push_back(static_cast<int8_t>(saved));
        if (request.move)
            added.stored.push_back({source.file, {source.bytesRead, source.completed, source.failed}});
    }
}

// The lines for what was added, from what the deflater handed to libzip: reading the new zipfile back
// for them would cost as long as writing it for many small files.
void PrintAdded(const AddedFiles& added) {
    size_t nextFile = 0;
    for (size_t i = 0; i < added.Count(); ++i) {
        const std::string& name = added.Name(i);
        if (name.back() == '/') {
            tools::Say("Adding: " + name);
            continue;
        }
        tools::Say("Adding: " + name + "  Deflating (" + std::to_string(added.saved[nextFile++]) +
                   "%), done.");
    }
}

// A new comment alone, written by copying the zipfile rather than rewriting it; its exit code.
int CopyWithComment(const Request& request, const CommentCopyPlan& plan) {
    return WriteCommentCopy(plan, request.zipPath, request.comment) ? kOk : WriteFailure(request, errno);
}

// The same for a zipfile that libzip has read, whose reading is let go before the copy; false when
// libzip must rewrite the zipfile after all.
bool CopyWithLibzipComment(const Request& request, OpenedZip& zip, int& exitCode) {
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
    exitCode = CopyWithComment(request, *plan);
    return true;
}

// Step 4, by libzip: deflates ahead of libzip and writes the zipfile; an existing one is replaced only
// when the whole new one is written.
std::optional<int> WriteWithLibzip(const Request& request, OpenedZip& zip, AddedFiles& added) {
    if (int exitCode = kOk; added.commentOnly && CopyWithLibzipComment(request, zip, exitCode))
        return exitCode == kOk ? std::nullopt : std::optional<int>(exitCode);
    ParallelDeflater deflater(static_cast<int>(request.level));
    // libzip writes the entries in the order of their indexes (a replaced member keeps its place)
    std::sort(added.sources.toDeflate.begin(), added.sources.toDeflate.end());
    StartDeflating(deflater, added.sources);

    zip_t* archive = zip.archive.get();
    WriteProgress progress{ZipTemporaries(request.zipPath)};
    progress.findTemporary = true;
    zip_register_progress_callback_with_state(archive, 0.01, ShowProgress, nullptr, &progress);
    const int closed = zip_close(archive);
    tools::DisarmTemporary(); // renamed into place, or removed by libzip
    if (closed != 0) {
        tools::Progress("");
        tools::ReportError(std::string("can't write the zipfile (") + zip_strerror(archive) +
                               "), left as it was",
                           request.zipPath);
        const int exitCode = CloseFailureExit(archive, added.sources.states);
        zip.archive.reset(); // while the deflater its sources point to is still there
        return exitCode;
    }
    static_cast<void>(zip.archive.release()); // zip_close freed it
    tools::Progress("");
    KeepWhatWasRead(request, added.sources.states, added);
    PrintAdded(added);
    return std::nullopt;
}

// One slice of the new members, [first, first + count) of the run's, written by libzip where the
// assembler's output ends and taken by the assembler.
std::optional<int> WriteSlice(const Request& request, ZipAssembler& assembler, AddedFiles& added,
                              size_t first, size_t count, WriteProgress& progress) {
    SourcesToWrite sources;
    ParallelDeflater deflater(static_cast<int>(request.level));
    SliceTarget target(assembler.Fd(), assembler.Position());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = target.Source(&error);
    // freed before the deflater and the sources, which its members read from
    tools::ZipPtr archive(source ? zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr);
    if (!archive) {
        if (source)
            zip_source_free(source);
        tools::ReportError(std::string("can't write the zipfile (") + zip_error_strerror(&error) +
                               "), left as it was",
                           request.zipPath);
        zip_error_fini(&error);
        return kWriteError;
    }
    zip_error_fini(&error);
    for (size_t i = first; i < first + count; ++i) {
        const Candidate& file = *added.toAdd[i];
        const zip_int64_t index = file.directory ? AddDirectory(archive.get(), file, nullptr)
                                                 : AddFile(archive.get(), request, file, nullptr, sources);
        if (index < 0) {
            tools::ReportError(std::string("can't add (") + zip_strerror(archive.get()) + ")", file.source);
            return kWriteError;
        }
    }
    StartDeflating(deflater, sources);
    progress.first = first;
    progress.count = count;
    zip_register_progress_callback_with_state(archive.get(), 0.01, ShowProgress, nullptr, &progress);
    if (zip_close(archive.get()) != 0) {
        tools::ReportError(std::string("can't write the zipfile (") + zip_strerror(archive.get()) +
                               "), left as it was",
                           request.zipPath);
        return CloseFailureExit(archive.get(), sources.states);
    }
    static_cast<void>(archive.release()); // zip_close freed it
    KeepWhatWasRead(request, sources.states, added);
    const std::vector<int64_t> replaces =
        added.replaces.empty()
            ? std::vector<int64_t>(count, -1)
            : std::vector<int64_t>(added.replaces.begin() + static_cast<std::ptrdiff_t>(first),
                                   added.replaces.begin() + static_cast<std::ptrdiff_t>(first + count));
    if (!assembler.TakeSlice(target.Length(), replaces))
        return WriteFailure(request, errno);
    return std::nullopt;
}

// The mode a new file gets.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Step 4, the run's own: the old members copied, the new ones written a slice at a time, the directory
// and end records at the end; an existing zipfile is replaced only when the whole new one is written.
std::optional<int> WriteOwn(const Request& request, OpenedZip& zip, AddedFiles& added) {
    if (added.nothingChanges)
        return std::nullopt;
    if (added.commentOnly) {
        // the walk read the count and the comment from the end records
        if (const std::optional<CommentCopyPlan> plan =
                PlanCommentCopy(request.zipPath, zip.info, zip.old->Entries(), zip.old->Comment())) {
            const int exitCode = CopyWithComment(request, *plan);
            return exitCode == kOk ? std::nullopt : std::optional<int>(exitCode);
        }
    }
    ZipAssembler assembler(request.zipPath);
    if (!assembler.Begin())
        return WriteFailure(request, errno);
    if (zip.old && !assembler.CopyRanges(zip.old->Fd(), zip.old->KeptRanges()))
        return WriteFailure(request, errno);
    WriteProgress progress{ZipTemporaries(request.zipPath)};
    progress.total = std::max<size_t>(1, added.toAdd.size());
    const size_t slice = SliceMembers();
    for (size_t first = 0; first < added.toAdd.size(); first += slice) {
        const size_t count = std::min(slice, added.toAdd.size() - first);
        if (std::optional<int> stop = WriteSlice(request, assembler, added, first, count, progress))
            return stop;
    }
    if (!assembler.Finish(zip.old.get(), added.comment, zip.old ? zip.old->Mode() : NewFileMode()))
        return WriteFailure(request, errno);
    tools::Progress("");
    PrintAdded(added);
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
    if (std::optional<int> stop = AddFiles(zip, request, added))
        return *stop;
    const std::optional<int> stop =
        zip.archive ? WriteWithLibzip(request, zip, added) : WriteOwn(request, zip, added);
    if (stop)
        return *stop;
    return MoveFiles(request, added);
}

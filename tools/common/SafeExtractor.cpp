// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeExtractor.h"

#include "Console.h"
#include "MemberCopy.h"
#include "MemberLimits.h"
#include "MemberName.h"
#include "OutputFile.h"
#include "Processors.h"
#include "RelativeDir.h"
#include "RestoreAttributes.h"
#include "SystemProblem.h"
#include "ToolArgs.h"
#include "UnnamedFile.h"
#include "UnzipExit.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>

namespace tools {

namespace {

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

SafeExtractor::SafeExtractor(zip_t* archive, CodeWordSource& codeWord, ExtractOptions options)
    : archive_(archive), codeWord_(codeWord), options_(options), umask_(CurrentUmask()),
      unnamedFiles_(CanNameUnnamedFiles()) {}

bool SafeExtractor::OpenOutputDir(const std::string& path) {
    const std::string dir = path.empty() ? "." : path;
    if (!MakeDirs(dir))
        return false;
    outFd_.Reset(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return outFd_.Valid();
}

ExtractOutcome SafeExtractor::Skip(const std::string& shown, const std::string& reason) {
    Flush();
    Say("Skipping: " + shown + " (" + reason + ")");
    return ExtractOutcome::Skipped;
}

ExtractOutcome SafeExtractor::Extract(zip_uint64_t index) {
    zip_stat_t st;
    if (zip_stat_index(archive_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
        Flush();
        ReportError("can't read the zipfile's directory");
        return ExtractOutcome::DataError;
    }
    const std::string shown = st.name; // decoded: UTF-8, or code page 437 read into UTF-8
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive_, index, 0, &opsys, &attributes);
    const char* raw = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
    const std::string onDisk = NameToCreate(shown, raw ? raw : shown, opsys);
    const EntryDecision decision = DecideEntry(onDisk, opsys, attributes, umask_);
    switch (decision.kind) {
    case EntryDecision::Kind::Skip:
        return Skip(shown, decision.reason);
    case EntryDecision::Kind::Directory:
        return MakeDirectory(decision.relative, shown);
    case EntryDecision::Kind::File:
        break;
    }
    if (const std::optional<ExtractOutcome> refused = CheckRoom(st, shown))
        return *refused;

    // The code word is checked before anything is made for the member, directories included. A member
    // for the parallel writer has none; it is opened later, as it stands in the zipfile.
    const bool forWriter = writer_ && !inOrder_ && writer_->Usable() && ForParallelWriter(st);
    ExtractOutcome failure = ExtractOutcome::Skipped;
    ZipFilePtr member;
    if (!forWriter && !(member = OpenMember(index, st, failure)))
        return failure;
    return PlaceFile(index, st, decision, std::move(member), forWriter);
}

ExtractOutcome SafeExtractor::MakeDirectory(const std::string& relative, const std::string& shown) {
    if (!options_.restoreDirs || relative.empty())
        return ExtractOutcome::Extracted;
    if (DependsOnWriters(relative, true))
        Settle();
    MadeDirs made(outFd_.Get());
    if (!OpenRelativeDir(outFd_.Get(), relative, &made).Valid())
        return Skip(shown, DirectoryProblem(errno));
    made.Keep();
    return ExtractOutcome::Extracted;
}

std::optional<ExtractOutcome> SafeExtractor::CheckRoom(const zip_stat_t& st, const std::string& shown) {
    switch (CheckDeclaredSize(st, outFd_.Get(), freeSpace_)) {
    case DeclaredSize::Fits:
        break;
    case DeclaredSize::BeyondFreeSpace:
        Flush();
        ReportError("disk full, the member needs more than the free space", shown);
        return ExtractOutcome::NoRoom;
    case DeclaredSize::Impossible:
        Flush();
        ReportError("declared size impossible for its compressed size, a zip bomb", shown);
        return ExtractOutcome::DataError;
    }
    return std::nullopt;
}

std::shared_ptr<UniqueFd> SafeExtractor::OpenTargetDir(const std::string& dirPart, bool forWriter,
                                                       MadeDirs& made, bool& madeByThisRun) {
    // The directory of the last member handed to the writer is still open: members mostly come
    // directory by directory, and it stays (its removal, if its member fails, waits for the end or
    // for a member that depends on it).
    if (forWriter && writerDir_ && dirPart == writerDirPart_) {
        madeByThisRun = writerDirMade_;
        return writerDir_;
    }
    UniqueFd opened = OpenRelativeDir(outFd_.Get(), dirPart, &made);
    if (!opened.Valid())
        return nullptr;
    madeByThisRun = !dirPart.empty() && made.LastIs(dirPart);
    return std::make_shared<UniqueFd>(std::move(opened));
}

SafeExtractor::Existing SafeExtractor::AskAboutExisting(const struct stat& existing, std::string& relative,
                                                        std::string& reason) {
    Flush();
    if (S_ISLNK(existing.st_mode)) {
        reason = "a symbolic link of that name exists, not written through";
        return Existing::Skip;
    }
    if (!S_ISREG(existing.st_mode)) {
        reason = "something other than a file of that name exists";
        return Existing::Skip;
    }
    if (options_.overwriteAll)
        return Existing::Replace;
    const char answer = AskLetter(relative + " already exists. Overwrite (y/n/a/r)?", "ynar");
    if (answer == 'a') {
        options_.overwriteAll = true;
        return Existing::Replace;
    }
    if (answer == 'y')
        return Existing::Replace;
    reason = "not overwritten";
    if (answer != 'r')
        return Existing::Skip;
    std::cout << "New name: " << std::flush;
    std::optional<std::string> line = ReadAnswer();
    std::optional<std::string> renamedTo = line ? SafeRelativePath(*line, false) : std::nullopt;
    if (!line)
        return Existing::Skip;
    if (!renamedTo || renamedTo->empty()) {
        Say("That name would land outside the output directory.");
        return Existing::AskAgain;
    }
    relative = *renamedTo;
    return Existing::Renamed;
}

ExtractOutcome SafeExtractor::PlaceFile(zip_uint64_t index, const zip_stat_t& st,
                                        const EntryDecision& decision, ZipFilePtr member, bool forWriter) {
    const std::string shown = st.name;
    std::string relative = options_.restoreDirs ? decision.relative : SplitPath(decision.relative).second;
    auto made = std::make_unique<MadeDirs>(outFd_.Get());
    bool handOffFailed = false;
    // A name the user gave is looked up, and the member written here: a writer that had to hand it
    // back would have it extracted again under its stored name.
    bool renamed = false;
    for (;;) {
        if (DependsOnWriters(relative, false))
            Settle();
        auto [dirPart, leaf] = SplitPath(relative);
        bool madeByThisRun = false;
        const std::shared_ptr<UniqueFd> dir = OpenTargetDir(dirPart, forWriter, *made, madeByThisRun);
        if (!dir)
            return Skip(shown, DirectoryProblem(errno));
        // In a directory this run made, a name is taken only by an earlier member of the same name or
        // by another program meanwhile; the writer never replaces a file (it links the new one in),
        // and a name found taken there comes back here in member order, to be asked about. Looking
        // the name up first would take the directory's lock once more for every file.
        // A name that an earlier member still on the writers will take waits for it to land, then is
        // looked up: two members of one name on the writers together would leave it to chance which
        // of them is asked about, and a member written here would rename over the earlier one unasked.
        const bool sameNameWaiting = inFlight_.count(relative) != 0;
        if (sameNameWaiting)
            Flush();
        const bool lookUp = !(forWriter && madeByThisRun && !handOffFailed && !sameNameWaiting && !renamed);
        struct stat existing {};
        const bool exists = lookUp && fstatat(dir->Get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists) {
            std::string reason;
            const Existing answer = AskAboutExisting(existing, relative, reason);
            if (answer == Existing::Skip)
                return Skip(shown, reason);
            if (answer == Existing::Renamed)
                renamed = true;
            if (answer != Existing::Replace)
                continue;
        }
        // A new file goes to the parallel writer; one that replaces another is written here.
        if (!exists && forWriter && !handOffFailed && !renamed) {
            if (HandOff(index, st, decision.mode, dir, leaf, relative, made, !lookUp)) {
                writerDirPart_ = dirPart;
                writerDir_ = dir;
                writerDirMade_ = madeByThisRun;
                inFlight_.insert(relative);
                return ExtractOutcome::Deferred;
            }
            handOffFailed = true;
            if (!lookUp)
                continue; // written here, which may replace a file: the name is looked up first
        }
        // not handed off (or its raw data could not be read): written here, with its own messages
        ExtractOutcome failure = ExtractOutcome::Skipped;
        if (!member && !(member = OpenMember(index, st, failure)))
            return failure;
        const ExtractOutcome outcome =
            WriteFile(std::move(member), st, decision.mode, dir->Get(), leaf, relative, exists);
        if (outcome == ExtractOutcome::Extracted)
            made->Keep();
        return outcome;
    }
}

ZipFilePtr SafeExtractor::OpenMember(zip_uint64_t index, const zip_stat_t& st, ExtractOutcome& failure) {
    const std::string memberName = st.name; // decoded, for messages
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    ZipFilePtr member;
    if (encrypted) {
        const std::optional<std::string>& codeWord = codeWord_.Get();
        if (!codeWord) {
            Flush();
            Say("Skipping: " + memberName + " (encrypted, no code word given)");
            failure = ExtractOutcome::Skipped;
            return nullptr;
        }
        member.reset(zip_fopen_index_encrypted(archive_, index, 0, codeWord->c_str()));
    } else {
        member.reset(zip_fopen_index(archive_, index, 0));
    }
    if (!member) {
        Flush();
        const int zipError = zip_error_code_zip(zip_get_error(archive_));
        zip_error_clear(archive_);
        if (zipError == ZIP_ER_WRONGPASSWD) {
            Say("Skipping: " + memberName + " (wrong code word)");
            failure = ExtractOutcome::Skipped;
            return nullptr;
        }
        if (zipError == ZIP_ER_COMPNOTSUPP || zipError == ZIP_ER_ENCRNOTSUPP) {
            Say("Skipping: " + memberName + " (method not supported)");
            failure = ExtractOutcome::Skipped;
            return nullptr;
        }
        ReportError("can't read member", memberName);
        failure = ExtractOutcome::DataError;
        return nullptr;
    }

    return member;
}

ExtractOutcome SafeExtractor::WriteFile(ZipFilePtr member, const zip_stat_t& st, unsigned mode, int dirFd,
                                        const std::string& leaf, const std::string& shown, bool replacing) {
    const std::string memberName = st.name; // decoded, for messages
    Flush();
    OutputFile file(dirFd, leaf, tempCounter_, unnamedFiles_);
    if (!file.Open(replacing)) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        ReportError("can't create the file, " + DirectoryProblem(errno), shown);
        return full ? ExtractOutcome::DiskFull : ExtractOutcome::DataError;
    }
    const bool storedMethod = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
    std::cout << (storedMethod ? "Extracting: " : "Inflating: ") << shown << std::flush;

    BoundedWriter out(file.Fd(), (st.valid & ZIP_STAT_SIZE) ? st.size : UINT64_MAX);
    CopyResult copied = CopyMember(archive_, std::move(member), st, out);
    std::string attributesLost; // the data is whole all the same: the file stays, with a warning
    if (copied.outcome == ExtractOutcome::Extracted)
        attributesLost = RestoreAttributes(file.Fd(), mode, (st.valid & ZIP_STAT_MTIME) != 0, st.mtime);
    file.Finish(copied.outcome, copied.problem);
    std::cout << std::endl;
    if (copied.outcome != ExtractOutcome::Extracted) {
        if (copied.outcome == ExtractOutcome::Skipped)
            Say("Skipping: " + memberName + " (" + copied.problem + ")");
        else
            ReportError(copied.problem, memberName);
        return copied.outcome;
    }
    if (!attributesLost.empty()) {
        ReportError(attributesLost, memberName);
        CountWarning();
    }
    return copied.outcome;
}

bool SafeExtractor::ForParallelWriter(const zip_stat_t& st) {
    const unsigned needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    return !encrypted && (st.valid & needed) == needed &&
           (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE) &&
           st.comp_size <= ParallelWriter::kLargestHeld && st.size <= ParallelWriter::kLargestHeld;
}

void SafeExtractor::Count(ExtractOutcome outcome) {
    using namespace unzip_exit;
    int exitCode = kOk;
    switch (outcome) {
    case ExtractOutcome::Extracted:
        ++extractedCount_;
        return;
    case ExtractOutcome::Deferred:
        return;
    case ExtractOutcome::Skipped:
        exitCode = kWarning;
        break;
    case ExtractOutcome::DataError:
        exitCode = kDataError;
        break;
    case ExtractOutcome::ReadError:
        exitCode = kUnexpectedEnd;
        break;
    case ExtractOutcome::DiskFull:
        diskFull_ = true;
        return;
    case ExtractOutcome::NoRoom:
        noRoom_ = true;
        return;
    }
    // A later, milder outcome never hides an earlier, worse one.
    auto rank = [](int code) { return code == kOk ? 0 : code == kWarning ? 1 : code == kDataError ? 2 : 3; };
    if (rank(exitCode) > rank(result_))
        result_ = exitCode;
}

bool SafeExtractor::HandOff(zip_uint64_t index, const zip_stat_t& st, unsigned mode,
                            std::shared_ptr<UniqueFd> dir, const std::string& leaf, const std::string& shown,
                            std::unique_ptr<MadeDirs>& made, bool nameUnchecked) {
    while (!writer_->HasRoom(st.comp_size))
        Deliver(Waiting::ForOne);
    // the compressed data as it stands in the zipfile, read here, inflated by a worker
    WriteJob job;
    job.data.resize(static_cast<size_t>(st.comp_size));
    ZipFilePtr raw(zip_fopen_index(archive_, index, ZIP_FL_COMPRESSED));
    zip_uint64_t have = 0;
    while (raw && have < st.comp_size) {
        const zip_int64_t got = zip_fread(raw.get(), job.data.data() + have, st.comp_size - have);
        if (got <= 0)
            break;
        have += static_cast<zip_uint64_t>(got);
    }
    if (!raw)
        zip_error_clear(archive_);
    if (have != st.comp_size)
        return false;
    job.index = index;
    job.memberName = st.name;
    job.shown = shown;
    job.leaf = leaf;
    job.dir = std::move(dir);
    for (const std::string& path : made->Paths())
        writersDirs_.insert(path);
    job.made = std::move(made);
    job.mode = mode;
    job.haveMtime = (st.valid & ZIP_STAT_MTIME) != 0;
    job.mtime = st.mtime;
    job.size = st.size;
    job.crc = st.crc;
    job.deflated = st.comp_method == ZIP_CM_DEFLATE;
    job.nameUnchecked = nameUnchecked;
    writer_->Submit(std::move(job));
    return true;
}

bool SafeExtractor::DependsOnWriters(const std::string& relative, bool directory) const {
    if (inFlight_.empty() && writersDirs_.empty())
        return false;
    if (writersDirs_.count(relative) != 0 || (directory && inFlight_.count(relative) != 0))
        return true;
    for (size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        if (inFlight_.count(relative.substr(0, slash)) != 0)
            return true;
    }
    return false;
}

void SafeExtractor::Settle() {
    Flush();
    if (inOrder_)
        return; // within a delivery: the writers' results after this one are still to come
    // The latest member's first, each deepest first, as one processor would have removed them; a
    // directory something landed in meanwhile is not empty and stays.
    while (!failedDirs_.empty())
        failedDirs_.pop_back();
    writersDirs_.clear();
    writerDir_.reset(); // it may be one of them
}

void SafeExtractor::Deliver(Waiting waiting) {
    if (!writer_ || inOrder_)
        return;
    // The lines of many small members go out together, a few times a second, not one write each;
    // before anything else is shown or asked, all of them.
    struct Flusher {
        Waiting waiting;
        std::chrono::steady_clock::time_point& last;
        ~Flusher() {
            const auto now = std::chrono::steady_clock::now();
            if (waiting == Waiting::ForAll || now - last > std::chrono::milliseconds(100)) {
                std::cout << std::flush;
                last = now;
            }
        }
    } flusher{waiting, lastFlush_};
    WriteDone done;
    for (bool first = true;
         writer_->Next(done, waiting == Waiting::ForAll || (first && waiting == Waiting::ForOne));
         first = false) {
        WriteJob& job = done.job;
        inFlight_.erase(job.shown);
        if (done.result == WriteResult::Written) {
            for (const std::string& path : job.made->Paths()) {
                if (const auto found = writersDirs_.find(path); found != writersDirs_.end())
                    writersDirs_.erase(found);
            }
        }
        if (done.result == WriteResult::RetryInOrder) {
            // written here as if there were no writer: its directories stay for it
            if (job.made)
                failedDirs_.push_back(std::move(job.made));
            inOrder_ = true;
            const ExtractOutcome outcome = Extract(job.index);
            inOrder_ = false;
            Count(outcome);
            continue;
        }
        if (done.announced)
            std::cout << (job.deflated ? "Inflating: " : "Extracting: ") << job.shown << '\n';
        if (done.result == WriteResult::Written) {
            job.made->Keep();
            Count(ExtractOutcome::Extracted);
            if (!done.problem.empty()) { // written, but its mode or time could not be set
                ReportError(done.problem, job.memberName);
                CountWarning();
            }
            continue;
        }
        ReportError(done.problem, done.announced ? job.memberName : job.shown);
        failedDirs_.push_back(std::move(job.made));
        Count(done.result == WriteResult::DiskFull ? ExtractOutcome::DiskFull : ExtractOutcome::DataError);
        if (diskFull_)
            writer_->Cancel(); // the disk is full: nothing more is started
    }
}

void SafeExtractor::BeginRun() {
    using namespace unzip_exit;
    // Members are written on other threads when the process may use several processors; everything
    // else (checks, questions, directories, messages) stays in member order on this one. Four writers:
    // files made in one directory take the kernel's lock on it in turn, and past four the waiting
    // costs more than they add (measured on ext4 and tmpfs, 1,000 files a directory).
    const unsigned processors = UsableProcessors();
    if (processors > 1 && !writer_)
        writer_ = std::make_unique<ParallelWriter>(std::min(processors - 1, 4u));
    result_ = kOk;
    diskFull_ = false;
    noRoom_ = false;
    matched_ = false;
    wantedCount_ = extractedCount_ = 0;
}

bool SafeExtractor::ExtractMembers(const std::function<bool(zip_uint64_t index)>& wanted) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count && !diskFull_; ++i) {
        if (wanted && !wanted(static_cast<zip_uint64_t>(i)))
            continue;
        matched_ = true;
        ++wantedCount_;
        Deliver(Waiting::No);
        Count(Extract(static_cast<zip_uint64_t>(i)));
    }
    return !diskFull_;
}

void SafeExtractor::UseArchive(zip_t* archive) {
    Flush();
    archive_ = archive;
}

int SafeExtractor::EndRun(bool& matched) {
    using namespace unzip_exit;
    Flush();
    writer_.reset();
    writerDir_.reset();
    inFlight_.clear(); // also those of jobs dropped when the disk was full
    Settle();
    matched = matched_;
    return diskFull_ || noRoom_ ? kDiskFull : result_;
}

int SafeExtractor::ExtractAll(const std::function<bool(zip_uint64_t index)>& wanted, bool& matched) {
    BeginRun();
    ExtractMembers(wanted);
    return EndRun(matched);
}

} // namespace tools

#include "SafeExtractor.h"

#include "Console.h"
#include "Interrupt.h"
#include "MemberLimits.h"
#include "MemberName.h"
#include "Processors.h"
#include "RawInflater.h"
#include "RestoreAttributes.h"
#include "SystemProblem.h"
#include "ToolArgs.h"
#include "UnnamedFile.h"
#include "UnzipExit.h"
#include "WriteBehind.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <iostream>
#include <libdeflate.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace tools {

namespace {

bool MakeDirs(const std::string& path) {
    if (path.empty())
        return true;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            errno = ENOTDIR;
        return S_ISDIR(st.st_mode);
    }
    auto [parent, name] = SplitPath(path);
    if (!parent.empty() && parent != "/" && !MakeDirs(parent))
        return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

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

UniqueFd SafeExtractor::OpenRelativeDir(const std::string& relative, MadeDirs* made) {
    UniqueFd current(fcntl(outFd_.Get(), F_DUPFD_CLOEXEC, 0));
    int failure = errno;
    size_t start = 0;
    while (current.Valid() && start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        const int at = current.Get();
        UniqueFd next(openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        failure = errno;
        if (!next.Valid() && failure == ENOENT && made) {
            if (mkdirat(at, part.c_str(), 0755) == 0) {
                made->Add(relative.substr(0, end));
                next.Reset(openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            }
            failure = errno;
        }
        current = std::move(next);
        start = end + 1;
    }
    if (!current.Valid())
        errno = failure; // for the caller's message
    return current;
}

ExtractOutcome SafeExtractor::Extract(zip_uint64_t index) {
    zip_stat_t st;
    if (zip_stat_index(archive_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
        Flush();
        ReportError("can't read the zipfile's directory");
        return ExtractOutcome::DataError;
    }
    const std::string shown = st.name; // decoded: UTF-8, or code page 437 read into UTF-8
    auto skip = [&](const std::string& reason) {
        Flush();
        Say("Skipping: " + shown + " (" + reason + ")");
        return ExtractOutcome::Skipped;
    };
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive_, index, 0, &opsys, &attributes);
    const char* raw = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
    const std::string onDisk = NameToCreate(shown, raw ? raw : shown, opsys);

    const bool backslashSeparates = HostUsesBackslash(opsys);
    const std::optional<std::string> safe = SafeRelativePath(onDisk, backslashSeparates);
    if (!safe)
        return skip("unsafe name, it would land outside the output directory");

    unsigned mode = 0666 & ~umask_;
    bool isDir = !onDisk.empty() && (onDisk.back() == '/' || (backslashSeparates && onDisk.back() == '\\'));
    if (opsys == ZIP_OPSYS_UNIX && (attributes >> 16) != 0) {
        const unsigned unixMode = attributes >> 16;
        if (S_ISLNK(unixMode))
            return skip("symbolic link, not created");
        if (S_ISDIR(unixMode))
            isDir = true;
        else if ((unixMode & S_IFMT) != 0 && !S_ISREG(unixMode))
            return skip("not a regular file");
        // Set-id and sticky bits are never restored; the user's umask applies, as to a file they make.
        mode = unixMode & 0777 & ~umask_;
    }

    if (isDir) {
        if (!options_.restoreDirs || safe->empty())
            return ExtractOutcome::Extracted;
        if (DependsOnWriters(*safe, true))
            Settle();
        MadeDirs made(outFd_.Get());
        if (!OpenRelativeDir(*safe, &made).Valid())
            return skip(DirectoryProblem(errno));
        made.Keep();
        return ExtractOutcome::Extracted;
    }
    if (safe->empty())
        return skip("unsafe name, it would land outside the output directory");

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

    // The code word is checked before anything is made for the member, directories included. A member
    // for the parallel writer has none; it is opened later, as it stands in the zipfile.
    const bool forWriter = writer_ && !inOrder_ && writer_->Usable() && ForParallelWriter(st);
    ExtractOutcome failure = ExtractOutcome::Skipped;
    ZipFilePtr member;
    if (!forWriter && !(member = OpenMember(index, st, failure)))
        return failure;

    std::string relative = options_.restoreDirs ? *safe : SplitPath(*safe).second;
    auto made = std::make_unique<MadeDirs>(outFd_.Get());
    bool handOffFailed = false;
    // A name the user gave is looked up, and the member written here: a writer that had to hand it
    // back would have it extracted again under its stored name.
    bool renamed = false;
    for (;;) {
        if (DependsOnWriters(relative, false))
            Settle();
        auto [dirPart, leaf] = SplitPath(relative);
        // The directory of the last member handed to the writer is still open: members mostly come
        // directory by directory, and it stays (its removal, if its member fails, waits for the end or
        // for a member that depends on it).
        std::shared_ptr<UniqueFd> dir;
        bool madeByThisRun = false;
        if (forWriter && writerDir_ && dirPart == writerDirPart_) {
            dir = writerDir_;
            madeByThisRun = writerDirMade_;
        } else {
            UniqueFd opened = OpenRelativeDir(dirPart, made.get());
            if (!opened.Valid())
                return skip(DirectoryProblem(errno));
            dir = std::make_shared<UniqueFd>(std::move(opened));
            madeByThisRun = !dirPart.empty() && made->LastIs(dirPart);
        }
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
            Flush();
            if (S_ISLNK(existing.st_mode))
                return skip("a symbolic link of that name exists, not written through");
            if (!S_ISREG(existing.st_mode))
                return skip("something other than a file of that name exists");
            if (!options_.overwriteAll) {
                const char answer = AskLetter(relative + " already exists. Overwrite (y/n/a/r)?", "ynar");
                if (answer == 'a') {
                    options_.overwriteAll = true;
                } else if (answer == 'r') {
                    std::cout << "New name: " << std::flush;
                    std::optional<std::string> line = ReadAnswer();
                    std::optional<std::string> renamedTo =
                        line ? SafeRelativePath(*line, false) : std::nullopt;
                    if (!line)
                        return skip("not overwritten");
                    if (!renamedTo || renamedTo->empty()) {
                        Say("That name would land outside the output directory.");
                        continue;
                    }
                    relative = *renamedTo;
                    renamed = true;
                    continue;
                } else if (answer != 'y') {
                    return skip("not overwritten");
                }
            }
        }
        // A new file goes to the parallel writer; one that replaces another is written here.
        if (!exists && forWriter && !handOffFailed && !renamed) {
            if (HandOff(index, st, mode, dir, leaf, relative, made, !lookUp)) {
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
        if (!member && !(member = OpenMember(index, st, failure)))
            return failure;
        const ExtractOutcome outcome =
            WriteFile(std::move(member), st, mode, dir->Get(), leaf, relative, exists);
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
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    Flush();

    std::string temp;
    UniqueFd fd;
    auto nextTemp = [&] {
        temp = ".unzip-" + std::to_string(getpid()) + "-" + std::to_string(tempCounter_++) + ".tmp";
        ArmTemporary(dirFd, temp); // before it exists: a signal must not find it unknown
    };
    // A file for a new name is made unnamed and named when whole, one call less than a temporary name
    // and its rename, and nothing to clean up after a signal; a file that replaces another goes under
    // a temporary name that is renamed over it.
    bool unnamed = false;
    if (!replacing && unnamedFiles_) {
        fd.Reset(MakeUnnamedFile(dirFd));
        if (!fd.Valid() && MakesNoUnnamedFiles(errno))
            unnamedFiles_ = false;
        unnamed = fd.Valid();
    }
    for (int attempt = 0; !fd.Valid() && attempt < 100; ++attempt) {
        nextTemp();
        fd.Reset(openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid() && errno != EEXIST)
            break;
    }
    if (!fd.Valid()) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        DisarmTemporary();
        ReportError("can't create the file, " + DirectoryProblem(errno), shown);
        return full ? ExtractOutcome::DiskFull : ExtractOutcome::DataError;
    }

    const bool storedMethod = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
    std::cout << (storedMethod ? "Extracting: " : "Inflating: ") << shown << std::flush;

    std::vector<char> buffer(1 << 18);
    uint32_t crc = 0;
    BoundedWriter out(fd.Get(), (st.valid & ZIP_STAT_SIZE) ? st.size : UINT64_MAX);
    ExtractOutcome outcome = ExtractOutcome::Extracted;
    std::string problem;
    auto failedWrite = [&](BoundedWriter::Result written) {
        if (written == BoundedWriter::Result::PastDeclared) {
            outcome = encrypted ? ExtractOutcome::Skipped : ExtractOutcome::DataError;
            problem = encrypted ? "wrong code word" : "more data than its declared size, a zip bomb";
        } else {
            outcome = written == BoundedWriter::Result::DiskFull ? ExtractOutcome::DiskFull
                                                                 : ExtractOutcome::DataError;
            problem = outcome == ExtractOutcome::DiskFull ? "disk full" : "write error";
        }
    };
    // a large member is written by a second thread while this one inflates
    std::unique_ptr<WriteBehind> behind;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > ParallelWriter::kLargestHeld && UsableProcessors() > 1)
        behind = std::make_unique<WriteBehind>(out);
    std::unique_ptr<RawInflater> inflater;
    if (behind && !encrypted && (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
        (st.valid & ZIP_STAT_INDEX)) {
        ZipFilePtr stored(zip_fopen_index(archive_, st.index, ZIP_FL_COMPRESSED));
        if (stored) {
            member.reset();
            inflater = std::make_unique<RawInflater>(std::move(stored));
        } else {
            zip_error_clear(archive_); // read through libzip as before
        }
    }
    for (;;) {
        char* const data = behind ? behind->Empty() : buffer.data();
        const size_t room = behind ? WriteBehind::kBuffer : buffer.size();
        zip_int64_t got = inflater ? inflater->Read(data, room) : zip_fread(member.get(), data, room);
        if (behind && got <= 0)
            behind->Fill(data, 0);
        if (behind && got > 0) {
            if (!behind->Fill(data, static_cast<size_t>(got)))
                break; // the write's failure is taken below
            continue;
        }
        if (got < 0 && inflater) {
            const bool ended = inflater->Failure() == RawInflater::Problem::EndOfZipfile;
            outcome = ended ? ExtractOutcome::ReadError : ExtractOutcome::DataError;
            problem = ended ? "unexpected end of zipfile" : "damaged data";
            break;
        }
        if (got < 0) {
            const int zipError = zip_error_code_zip(zip_file_get_error(member.get()));
            if (encrypted && (zipError == ZIP_ER_CRC || zipError == ZIP_ER_ZLIB)) {
                outcome = ExtractOutcome::Skipped;
                problem = "wrong code word";
            } else if (zipError == ZIP_ER_READ || zipError == ZIP_ER_EOF) {
                outcome = ExtractOutcome::ReadError;
                problem = "unexpected end of zipfile";
            } else {
                outcome = ExtractOutcome::DataError;
                problem = zipError == ZIP_ER_CRC ? "CRC error" : "damaged data";
            }
            break;
        }
        if (got == 0)
            break;
        crc = static_cast<uint32_t>(libdeflate_crc32(crc, buffer.data(), static_cast<size_t>(got)));
        const BoundedWriter::Result written = out.Write(buffer.data(), static_cast<size_t>(got));
        if (written != BoundedWriter::Result::Written) {
            failedWrite(written);
            break;
        }
    }
    if (behind) {
        const BoundedWriter::Result written = behind->Finish();
        crc = behind->Crc();
        // a write that failed came first: the reading stopped for it
        if (written != BoundedWriter::Result::Written)
            failedWrite(written);
    }
    member.reset();
    if (outcome == ExtractOutcome::Extracted && (((st.valid & ZIP_STAT_CRC) && crc != st.crc) ||
                                                 ((st.valid & ZIP_STAT_SIZE) && out.Total() != st.size))) {
        outcome = encrypted ? ExtractOutcome::Skipped : ExtractOutcome::DataError;
        problem = encrypted ? "wrong code word" : "CRC error";
    }
    std::string attributesLost; // the data is whole all the same: the file stays, with a warning
    if (outcome == ExtractOutcome::Extracted)
        attributesLost = RestoreAttributes(fd.Get(), mode, (st.valid & ZIP_STAT_MTIME) != 0, st.mtime);
    if (unnamed && outcome == ExtractOutcome::Extracted && !NameUnnamedFile(fd.Get(), dirFd, leaf)) {
        // A file of that name came meanwhile: it is replaced, as a rename would have replaced it.
        if (errno == EEXIST) {
            nextTemp();
            if (NameUnnamedFile(fd.Get(), dirFd, temp))
                unnamed = false; // renamed below
        }
        if (unnamed) {
            outcome =
                (errno == ENOSPC || errno == EDQUOT) ? ExtractOutcome::DiskFull : ExtractOutcome::DataError;
            problem = "can't rename into place";
        }
    }
    if (fd.Close() != 0 && outcome == ExtractOutcome::Extracted) {
        outcome = (errno == ENOSPC || errno == EDQUOT) ? ExtractOutcome::DiskFull : ExtractOutcome::DataError;
        problem = "write error";
        if (unnamed)
            unlinkat(dirFd, leaf.c_str(), 0); // named already
    }
    if (!unnamed) {
        if (outcome == ExtractOutcome::Extracted && renameat(dirFd, temp.c_str(), dirFd, leaf.c_str()) != 0) {
            outcome = ExtractOutcome::DataError;
            problem = "can't rename into place";
        }
        if (outcome != ExtractOutcome::Extracted)
            unlinkat(dirFd, temp.c_str(), 0);
    }
    DisarmTemporary(); // renamed into place or removed
    if (outcome != ExtractOutcome::Extracted) {
        std::cout << std::endl;
        if (outcome == ExtractOutcome::Skipped)
            Say("Skipping: " + memberName + " (" + problem + ")");
        else
            ReportError(problem, memberName);
        return outcome;
    }
    std::cout << std::endl;
    if (!attributesLost.empty()) {
        ReportError(attributesLost, memberName);
        CountWarning();
    }
    return outcome;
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

void SafeExtractor::CountWarning() {
    Count(ExtractOutcome::Skipped); // the exit code of a member skipped: a warning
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

int SafeExtractor::ExtractAll(const std::function<bool(zip_uint64_t index)>& wanted, bool& matched) {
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
    matched = false;
    wantedCount_ = extractedCount_ = 0;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count && !diskFull_; ++i) {
        if (wanted && !wanted(static_cast<zip_uint64_t>(i)))
            continue;
        matched = true;
        ++wantedCount_;
        Deliver(Waiting::No);
        Count(Extract(static_cast<zip_uint64_t>(i)));
    }
    Flush();
    writer_.reset();
    writerDir_.reset();
    inFlight_.clear(); // also those of jobs dropped when the disk was full
    Settle();
    return diskFull_ || noRoom_ ? kDiskFull : result_;
}

} // namespace tools

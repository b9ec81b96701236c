// pkzip: adds files to a new or existing zipfile, rewritten atomically.
#include "CodeWord.h"
#include "CommentText.h"
#include "Console.h"
#include "FileCollector.h"
#include "FileSource.h"
#include "ListFile.h"
#include "MoveStoredFiles.h"
#include "ToolArgs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <unistd.h>
#include <zip.h>

namespace {

enum Exit {
    kOk = 0,
    kBadSpec = 1,
    kZipError = 3,
    kWriteError = 2,
    kNothingToAdd = 12,
    kNotFound = 13,
    kDiskFull = 14,
    kReadOnly = 15,
    kBadParameters = 16,
    kCantOpenFile = 18,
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

int CloseFailureCode(zip_t* archive, const std::vector<std::unique_ptr<FileSourceState>>& sources) {
    for (const auto& source : sources) {
        if (source->failed)
            return kCantOpenFile;
    }
    const zip_error_t* error = zip_get_error(archive);
    const int system = zip_error_code_system(error);
    if (system == ENOSPC || system == EDQUOT)
        return kDiskFull;
    return kWriteError;
}

int ProgressShown = -1;
void ShowProgress(zip_t*, double done, void*) {
    const int percent = static_cast<int>(done * 100);
    if (percent != ProgressShown) {
        ProgressShown = percent;
        tools::Progress("Writing zipfile (" + std::to_string(percent) + "%)");
    }
}

void PrintAdded(const std::string& zipPath, const std::optional<std::string>& code,
                const std::vector<std::string>& names) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return;
    if (code)
        zip_set_default_password(archive, code->c_str());
    for (const std::string& name : names) {
        zip_stat_t st;
        if (zip_stat(archive, name.c_str(), 0, &st) != 0)
            continue;
        if (name.back() == '/') {
            tools::Say("Adding: " + name);
            continue;
        }
        const bool deflated = st.comp_method != ZIP_CM_STORE;
        int saved = 0;
        if (st.size > 0 && st.comp_size < st.size)
            saved = static_cast<int>(100 - (st.comp_size * 100) / st.size);
        tools::Say("Adding: " + name + "  " + (deflated ? "Deflating" : "Storing") + " (" +
                   std::to_string(saved) + "%), done.");
    }
    zip_discard(archive);
}

} // namespace

int main(int argc, char** argv) {
    tools::SetToolName("pkzip");
    const std::vector<std::string> words(argv + 1, argv + argc);
    const tools::ParsedArgs args =
        tools::ParseArgs(words, {"ex", "en", "ef", "es", "r", "p", "P", "m", "&", "z"});
    tools::CodeWordSource codeWord;
    codeWord.Take(args.codeWordSwitch, args.codeWord);
    if (!args.badSwitch.empty() || args.operands.empty())
        return Usage(args.badSwitch);

    const std::string zipPath = tools::WithZipExtension(args.operands[0]);
    std::vector<std::string> filespecs;
    std::string missingList;
    if (!tools::ExpandListFiles({args.operands.begin() + 1, args.operands.end()}, filespecs, missingList)) {
        tools::ReportError("list file not found", missingList);
        return kNotFound;
    }
    const bool setComment = args.Has("z");
    if (filespecs.empty() && !setComment) {
        tools::Say("Nothing to do!");
        return kNothingToAdd;
    }

    std::optional<std::string> code;
    if (args.codeWordSwitch && !filespecs.empty()) {
        code = codeWord.Get();
        if (!code) {
            tools::ReportError("no code word given");
            return kBadParameters;
        }
    }

    std::string comment;
    if (setComment) {
        std::cout << "Enter the zipfile comment, end with ^Z or end of input:" << std::endl;
        std::string raw((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        comment = tools::CommentFromInput(raw);
        if (comment.size() > tools::kMaxCommentLength) {
            tools::ReportError("comment longer than 65,535 bytes");
            return kBadParameters;
        }
    }

    struct stat zipInfo {};
    const bool zipExists = stat(zipPath.c_str(), &zipInfo) == 0;
    if (filespecs.empty() && !zipExists) {
        tools::ReportError("zipfile not found", zipPath);
        return kNotFound;
    }
    if (zipExists && access(zipPath.c_str(), W_OK) != 0) {
        tools::ReportError("zipfile is read-only", zipPath);
        return kReadOnly;
    }

    int openError = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE, &openError);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        tools::ReportError(std::string("can't open the zipfile (") + zip_error_strerror(&error) + ")",
                           zipPath);
        zip_error_fini(&error);
        return openError == ZIP_ER_NOZIP || openError == ZIP_ER_INCONS ? kZipError : kWriteError;
    }

    CollectOptions options;
    options.recurse = args.Has("r");
    options.relativePaths = args.Has("p");
    options.fullPaths = args.Has("P");
    options.zipExists = zipExists;
    options.zipDevice = zipInfo.st_dev;
    options.zipInode = zipInfo.st_ino;
    FileCollector collector(options);
    int result = kOk;
    for (const std::string& filespec : filespecs) {
        if (!collector.AddFilespec(filespec)) {
            tools::ReportError("no file matches", filespec);
            result = kBadSpec;
        }
    }
    if (collector.Skipped() > 0)
        result = kBadSpec;

    zip_uint32_t level = 6;
    if (args.Has("ex"))
        level = 9;
    else if (args.Has("ef"))
        level = 3;
    else if (args.Has("es"))
        level = 1;

    ParallelDeflater deflater(static_cast<int>(level));
    std::vector<std::pair<zip_uint64_t, FileSourceState*>> toDeflate;
    std::vector<std::unique_ptr<FileSourceState>> sources;
    std::vector<StoredFile> stored;
    std::vector<std::string> addedNames;
    std::map<std::string, std::string> storedBy;
    for (const Candidate& file : collector.Found()) {
        auto [earlier, fresh] = storedBy.emplace(file.stored, file.source);
        if (!fresh && file.directory)
            continue; // the same empty directory reached from two filespecs
        if (!fresh) {
            tools::Say("Skipping: " + file.source + " (same name as " + earlier->second + ")");
            result = kBadSpec;
            continue;
        }
        zip_int64_t index;
        if (file.directory) {
            index = zip_name_locate(archive, file.stored.c_str(), 0);
            if (index < 0)
                index = zip_dir_add(archive, file.stored.c_str(), ZIP_FL_ENC_GUESS);
            if (index >= 0) {
                zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), file.info.st_mtime, 0);
                zip_file_set_external_attributes(
                    archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                    (static_cast<zip_uint32_t>(S_IFDIR | (file.info.st_mode & 0777)) << 16) | 0x10);
            }
        } else {
            auto state = std::make_unique<FileSourceState>();
            state->path = file.source;
            state->shown = file.stored;
            state->info = file.info;
            state->level = static_cast<int>(level);
            zip_source_t* source = CreateFileSource(archive, *state);
            index = source ? zip_file_add(archive, file.stored.c_str(), source,
                                          ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS)
                           : -1;
            if (index < 0 && source)
                zip_source_free(source);
            if (index >= 0) {
                const auto at = static_cast<zip_uint64_t>(index);
                zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, level);
                zip_file_set_external_attributes(
                    archive, at, 0, ZIP_OPSYS_UNIX,
                    static_cast<zip_uint32_t>(S_IFREG | (file.info.st_mode & 07777)) << 16);
                if (code && zip_file_set_encryption(archive, at, ZIP_EM_TRAD_PKWARE, code->c_str()) != 0)
                    index = -1;
            }
            if (index >= 0) {
                stored.push_back({&file, state.get()});
                toDeflate.emplace_back(static_cast<zip_uint64_t>(index), state.get());
            }
            sources.push_back(std::move(state));
        }
        if (index < 0) {
            tools::ReportError(std::string("can't add (") + zip_strerror(archive) + ")", file.source);
            zip_discard(archive);
            return kWriteError;
        }
        addedNames.push_back(file.stored);
    }

    if (addedNames.empty() && !setComment) {
        zip_discard(archive);
        tools::Say("Nothing to do!");
        return kNothingToAdd;
    }
    // The comment the archive already has is left as it is, whatever its bytes: an
    // old archive's code-page comment, written back unedited, is no error.
    int oldLength = 0;
    const char* oldComment = zip_get_archive_comment(archive, &oldLength, ZIP_FL_ENC_RAW);
    const bool sameComment = oldComment && static_cast<size_t>(oldLength) == comment.size() &&
                             comment.compare(0, comment.size(), oldComment, comment.size()) == 0;
    if (setComment && !sameComment &&
        zip_set_archive_comment(archive, comment.c_str(), static_cast<zip_uint16_t>(comment.size())) != 0) {
        tools::ReportError("the comment can't be stored (it must be plain text or UTF-8)");
        zip_discard(archive);
        return kBadParameters;
    }

    // libzip writes the entries in the order of their indexes (a replaced member keeps its place)
    std::sort(toDeflate.begin(), toDeflate.end());
    for (auto& [index, state] : toDeflate) {
        state->deflater = &deflater;
        state->job = deflater.Add(state->path, static_cast<uint64_t>(state->info.st_size));
    }
    deflater.Start();

    zip_register_progress_callback_with_state(archive, 0.01, ShowProgress, nullptr, nullptr);
    if (zip_close(archive) != 0) {
        tools::Progress("");
        tools::ReportError(
            std::string("can't write the zipfile (") + zip_strerror(archive) + "), left as it was", zipPath);
        const int code = CloseFailureCode(archive, sources);
        zip_discard(archive);
        return code;
    }
    tools::Progress("");
    PrintAdded(zipPath, code, addedNames);

    if (args.Has("m") && !stored.empty()) {
        int kept = 0;
        if (!MoveStoredFiles(zipPath, code, stored, options.recurse, kept)) {
            tools::ReportError("nothing deleted, the zipfile did not check out", zipPath);
            return kWriteError;
        }
        if (kept > 0)
            result = kBadSpec;
    }
    return result;
}

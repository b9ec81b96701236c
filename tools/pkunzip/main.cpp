// SPDX-License-Identifier: GPL-3.0-or-later
// pkunzip: extracts all members of a zipfile, or the named ones, into an output directory.
#include "CodeWord.h"
#include "Console.h"
#include "Handles.h"
#include "Interrupt.h"
#include "ListFile.h"
#include "MemberChoice.h"
#include "MemberRanges.h"
#include "RecoveredZip.h"
#include "SafeExtractor.h"
#include "SlicedZip.h"
#include "SystemProblem.h"
#include "TimeZone.h"
#include "ToolArgs.h"
#include "UnzipExit.h"
#include "base/ZipLayout.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

using namespace tools::unzip_exit;

constexpr off_t kSmallestZipfile = ziplayout::kEndRecordSize;
constexpr const char* kDirectoryUnreadable = "can't read the zipfile's directory";

int Usage(const std::string& bad) {
    if (!bad.empty())
        tools::ReportError("unknown switch", bad);
    std::cerr << "Usage: pkunzip [options] zipfile [outdir] [@listfile] [members...]\n"
                 "  -d  restore the stored directories    -o  overwrite without asking\n"
                 "  -s[code]  code word for encrypted members\n"
                 "Members and list lines match stored names in any letter case, with * and ?.\n"
                 "A list line \":name\" names one stored name byte for byte, with \\\\ for \\,\n"
                 "\\n and \\r for line breaks and \\xHH for any byte. A list that names nothing\n"
                 "extracts nothing.\n";
    return kBadParameters;
}

bool IsDirectoryArgument(const std::string& word) {
    struct stat info {};
    return (!word.empty() && word.back() == '/') || (stat(word.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

// A zipfile cut short loses its end record: it still starts like one.
bool StartsLikeZipfile(const std::string& path) {
    const tools::UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    unsigned char head[4] = {};
    return file.Valid() && pread(file.Get(), head, 4, 0) == 4 &&
           ziplayout::Read32(head) == ziplayout::kLocalSignature;
}

// Opens the zipfile at `zipPath` and checks that its members share no byte; kOk, or the exit code of
// its refusal. A zipfile libzip reads as it stands is served a slice of its directory at a time
// (`archive` is then the first slice's reading); any other is read whole, or recovered from its local
// headers when its central directory can't be read.
int OpenZipfile(const std::string& zipPath, tools::SlicedZip& sliced, tools::ZipPtr& archive,
                tools::RecoveredZip& recovered) {
    struct stat zipInfo {};
    if (stat(zipPath.c_str(), &zipInfo) != 0 || !S_ISREG(zipInfo.st_mode)) {
        tools::ReportError("zipfile not found", zipPath);
        return kNoZipfile;
    }
    // shorter than the smallest zipfile (an end record alone): there is no zipfile here at all
    if (zipInfo.st_size < kSmallestZipfile) {
        tools::ReportError(zipInfo.st_size == 0 ? "no zipfile found, the file is empty"
                                                : "no zipfile found, the file is too short to be a zipfile",
                           zipPath);
        return kNoZipfile;
    }
    if (sliced.Open(zipPath)) {
        if (!sliced.Ranges().good) {
            tools::ReportError("zipfile refused, " + sliced.Ranges().problem, zipPath);
            return kZipError;
        }
        archive = sliced.TakeSlice(0);
        if (!archive) {
            tools::ReportError(kDirectoryUnreadable, zipPath);
            return kZipError;
        }
        return kOk;
    }
    int openError = 0;
    archive.reset(zip_open(zipPath.c_str(), ZIP_RDONLY, &openError));
    if (!archive && tools::OpenRecovered(zipPath, 0, recovered)) {
        tools::ReportError(
            recovered.cut ? "unexpected end of zipfile" : "the central directory can't be read", zipPath);
        tools::Say("Recovering the members from their local headers");
        archive = std::move(recovered.archive);
    }
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const bool cut = openError == ZIP_ER_NOZIP && StartsLikeZipfile(zipPath);
        tools::ReportError(cut ? std::string("unexpected end of zipfile")
                               : std::string("not a readable zipfile (") + zip_error_strerror(&error) + ")",
                           zipPath);
        zip_error_fini(&error);
        return cut ? kUnexpectedEnd : kZipError;
    }

    // a recovered archive's members never share a byte: its scan never goes back
    if (const tools::RangeCheck ranges = recovered.found
                                             ? tools::RangeCheck{true, {}}
                                             : tools::CheckExtractedRanges(zipPath, archive.get());
        !ranges.good) {
        tools::ReportError("zipfile refused, " + ranges.problem, zipPath);
        return kZipError;
    }
    return kOk;
}

} // namespace

int main(int argc, char** argv) {
    tools::ReadTimeZoneOnce();
    tools::SetToolName("pkunzip");
    tools::CleanUpOnInterrupt(kInterrupted);
    const std::vector<std::string> words(argv + 1, argv + argc);
    const tools::ParsedArgs args = tools::ParseArgs(words, {"d", "o"});
    tools::CodeWordSource codeWord;
    codeWord.Take(args.codeWordSwitch, args.codeWord);
    if (!args.badSwitch.empty() || args.operands.empty())
        return Usage(args.badSwitch);

    const std::string zipPath = tools::WithZipExtension(args.operands[0]);
    std::string outDir;
    std::vector<std::string> argWords;
    for (size_t i = 1; i < args.operands.size(); ++i) {
        const std::string& word = args.operands[i];
        if (outDir.empty() && word[0] != '@' && IsDirectoryArgument(word))
            outDir = word;
        else
            argWords.push_back(word);
    }
    tools::MemberSpecList specs = tools::ExpandMemberSpecs(argWords);
    if (!specs.missing.empty()) {
        tools::ReportError("list file not found", specs.missing);
        return kListNotFound;
    }
    if (!specs.badLine.empty()) {
        tools::ReportError("list line is not a valid exact name", specs.badLine);
        return kBadParameters;
    }

    tools::ZipPtr archive; // the whole zipfile, or the slice of its directory being extracted
    tools::SlicedZip sliced;
    tools::RecoveredZip recovered; // when the central directory can't be read
    if (const int opened = OpenZipfile(zipPath, sliced, archive, recovered); opened != kOk)
        return opened;

    tools::ExtractOptions options;
    options.restoreDirs = args.Has("d");
    options.overwriteAll = args.Has("o");
    tools::SafeExtractor extractor(archive.get(), codeWord, options);
    if (!extractor.OpenOutputDir(outDir)) {
        tools::ReportError("can't create the output directory, " + tools::DirectoryProblem(errno), outDir);
        return kBadParameters;
    }

    const bool namedAny = !specs.specs.empty();
    const std::string firstSpec = namedAny ? specs.specs.front().text : zipPath;
    const tools::MemberChoice choice(std::move(specs.specs));
    std::function<bool(zip_uint64_t)> wanted;
    if (!choice.Everything())
        wanted = [&](zip_uint64_t index) { return choice.Chosen(archive.get(), index); };
    else if (specs.listFiles > 0)
        wanted = [](zip_uint64_t) { return false; }; // lists that name nothing choose nothing, not all
    extractor.BeginRun();
    bool going = extractor.ExtractMembers(wanted);
    bool sliceLost = false; // a later slice could no longer be read
    for (size_t slice = 1; going && slice < sliced.SliceCount(); ++slice) {
        tools::ZipPtr next = sliced.TakeSlice(slice);
        if (!next) {
            sliceLost = true;
            break;
        }
        extractor.UseArchive(next.get());
        archive = std::move(next);
        going = extractor.ExtractMembers(wanted);
    }
    bool anyMatched = false;
    const int result = extractor.EndRun(anyMatched);
    if (sliceLost) {
        tools::ReportError(kDirectoryUnreadable, zipPath);
        return result == kDiskFull ? kDiskFull : kZipError;
    }
    std::function<bool(const char*)> wantedName; // of the members a damaged zipfile lost
    if (!choice.Everything())
        wantedName = [&](const char* name) { return choice.ChosenName(name); };
    else if (specs.listFiles > 0)
        wantedName = [](const char*) { return false; };
    if (const size_t lost = tools::LostWanted(recovered, wantedName); recovered.found && (anyMatched || lost))
        return tools::EndRecovery(recovered, extractor.WantedCount() + lost, extractor.ExtractedCount(),
                                  result);
    if (!anyMatched) {
        if (!namedAny && specs.listFiles > 0)
            tools::ReportError("no member named, the list file is empty", argWords.front().substr(1));
        else
            tools::ReportError("no member matches", firstSpec);
        return kNoMember;
    }
    return result;
}

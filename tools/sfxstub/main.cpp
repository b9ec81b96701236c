// SPDX-License-Identifier: GPL-3.0-or-later
// The self-extractor: zip2exe puts this program in front of a zipfile. Run, it extracts every member
// of the zipfile it carries into the current directory (or "-d dir"), restoring directories, with
// pkunzip's safety rules, and asks for the code word when a member is encrypted.
#include "CodeWord.h"
#include "Console.h"
#include "Handles.h"
#include "Interrupt.h"
#include "MemberRanges.h"
#include "RecoveredZip.h"
#include "SafeExtractor.h"
#include "SystemProblem.h"
#include "TimeZone.h"
#include "UnzipExit.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <zip.h>

namespace {

using namespace tools::unzip_exit;

constexpr const char* kSelf = "/proc/self/exe";

int Usage() {
    std::cerr << "Usage: program [-d directory] [-o]\n"
                 "  extracts the files it carries; -o overwrites without asking\n";
    return kBadParameters;
}

} // namespace

int main(int argc, char** argv) {
    tools::ReadTimeZoneOnce();
    tools::SetToolName("self-extractor");
    tools::CleanUpOnInterrupt(kInterrupted);
    tools::CodeWordSource codeWord;
    codeWord.Take(true, std::nullopt);

    std::string outDir;
    tools::ExtractOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-d" && i + 1 < argc)
            outDir = argv[++i];
        else if (word == "-o")
            options.overwriteAll = true;
        else
            return Usage();
    }

    int openError = 0;
    tools::ZipPtr archive(zip_open(kSelf, ZIP_RDONLY, &openError));
    tools::RecoveredZip recovered; // when the central directory can't be read
    if (!archive && tools::OpenRecovered(kSelf, tools::ProgramExtent(kSelf), recovered)) {
        tools::ReportError(recovered.cut ? "this program is cut short, its files end early"
                                         : "the directory of the files this program carries can't be read");
        tools::Say("Recovering the files from their local headers");
        archive = std::move(recovered.archive);
    }
    if (!archive) {
        tools::ReportError("the files this program carries can't be read; it is damaged");
        return kZipError;
    }
    // a recovered archive's members never share a byte: its scan never goes back
    if (const tools::RangeCheck ranges =
            recovered.found ? tools::RangeCheck{true, {}} : tools::CheckExtractedRanges(kSelf, archive.get());
        !ranges.good) {
        tools::ReportError("the files this program carries are refused, " + ranges.problem);
        return kZipError;
    }
    tools::SafeExtractor extractor(archive.get(), codeWord, options);
    if (!extractor.OpenOutputDir(outDir)) {
        tools::ReportError("can't create the output directory, " + tools::DirectoryProblem(errno), outDir);
        return kBadParameters;
    }
    bool matched = false;
    const int result = extractor.ExtractAll(nullptr, matched);
    if (recovered.found)
        return tools::EndRecovery(recovered, extractor.WantedCount() + recovered.lostNames.size(),
                                  extractor.ExtractedCount(), result);
    return result;
}

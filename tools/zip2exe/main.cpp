// SPDX-License-Identifier: GPL-3.0-or-later
// zip2exe: makes a self-extracting program NAME.exe from a zipfile NAME.zip.
#include "Console.h"
#include "Handles.h"
#include "Interrupt.h"
#include "MemberRanges.h"
#include "SfxWriter.h"
#include "SystemProblem.h"
#include "ToolArgs.h"
#include "Zip2exeExit.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

using namespace zip2exe_exit;

constexpr const char* kStubName = "sfxstub";

std::string OwnDirectory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    return tools::SplitPath(path).first;
}

// Beside zip2exe in the build and in a copy of its own; an installed copy keeps
// it out of the commands' directory, in <prefix>/lib/mordane.
std::string StubPath() {
    const std::string own = OwnDirectory();
    const std::string beside = own + "/" + kStubName;
    const std::string installed = own + "/../lib/mordane/" + kStubName;
    return access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0 ? installed : beside;
}

// Empty when `path` is a zipfile, else what is wrong with it in the user's words.
std::string ZipfileProblem(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return "zipfile not found";
    if (S_ISREG(info.st_mode) && info.st_size < 22)
        return "file too short to be a zipfile";
    int error = 0;
    const tools::ZipPtr archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (!archive)
        return "not a zipfile";
    // what pkunzip refuses makes no program either
    const tools::RangeCheck ranges = tools::CheckExtractedRanges(path, archive.get());
    return ranges.good ? "" : "zipfile refused, " + ranges.problem;
}

// Empty when the program at `path` extracts what it carries safely: it is read the way it reads
// itself, by libzip with the pre-check of what libzip will extract.
std::string ProgramProblem(const std::string& path) {
    int error = 0;
    const tools::ZipPtr archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (!archive)
        return "the program made of it could not read it";
    const tools::RangeCheck ranges = tools::CheckExtractedRanges(path, archive.get());
    return ranges.good ? "" : ranges.problem;
}

} // namespace

int main(int argc, char** argv) {
    tools::SetToolName("zip2exe");
    tools::CleanUpOnInterrupt(kInterrupted);
    const std::vector<std::string> words(argv + 1, argv + argc);
    const tools::ParsedArgs args = tools::ParseArgs(words, {});
    if (!args.badSwitch.empty() || args.codeWordSwitch || args.operands.empty() || args.operands.size() > 2) {
        std::cerr << "Usage: zip2exe zipfile [outdir]\n";
        return kCantOpen;
    }
    const std::string zipPath = tools::WithZipExtension(args.operands[0]);
    if (const std::string problem = ZipfileProblem(zipPath); !problem.empty()) {
        tools::ReportError(problem, zipPath);
        return kCantOpen;
    }
    const std::string zipName = tools::SplitPath(zipPath).second;
    const std::string base = zipName.substr(0, zipName.rfind('.'));
    // an empty output directory is the current one, as an absent one is
    std::string outDir = args.operands.size() > 1 && !args.operands[1].empty() ? args.operands[1] : ".";
    if (outDir.size() > 1 && outDir.back() == '/')
        outDir.pop_back();
    const std::string exeName = base + ".exe";
    const std::string exePath = (outDir == "/" ? "" : outDir) + "/" + exeName;

    struct stat existing {};
    if (lstat(exePath.c_str(), &existing) == 0) {
        const char answer = tools::AskLetter(exeName + " exists, overwrite (y/n)?", "yn");
        if (answer != 'y')
            return kDeclined;
    }

    const std::string temp =
        (outDir == "/" ? "" : outDir) + "/." + exeName + "." + std::to_string(getpid()) + ".tmp";
    const std::string stub = StubPath();
    tools::ArmTemporary(AT_FDCWD, temp);
    const SfxResult written = WriteSelfExtractor(stub, zipPath, temp);
    switch (written) {
    case SfxResult::Ok:
        break;
    case SfxResult::DiskFull:
        tools::ReportError("disk full", exePath);
        return kDiskFull;
    case SfxResult::CantRead:
        tools::ReportError("can't read the zipfile or the extractor",
                           access(stub.c_str(), R_OK) ? stub : zipPath);
        return kCantOpen;
    case SfxResult::NotAZipfile:
        tools::ReportError("can't open the zipfile", zipPath);
        return kCantOpen;
    case SfxResult::TooLarge:
        tools::ReportError("zipfile too large for a self-extractor", zipPath);
        return kCantOpen;
    case SfxResult::WriteFailed:
        tools::ReportError("can't write the program file, " + tools::DirectoryProblem(errno), exePath);
        return kCantWrite;
    }
    if (const std::string problem = ProgramProblem(temp); !problem.empty()) {
        unlink(temp.c_str());
        tools::DisarmTemporary();
        tools::ReportError("zipfile refused, " + problem, zipPath);
        return kCantOpen;
    }
    if (chmod(temp.c_str(), 0755) != 0 || rename(temp.c_str(), exePath.c_str()) != 0) {
        tools::ReportError("can't write the program file, " + tools::DirectoryProblem(errno), exePath);
        unlink(temp.c_str());
        return kCantWrite;
    }
    tools::DisarmTemporary();
    tools::Say(zipName + " => " + exeName);
    return kOk;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFile.h"

#include "Interrupt.h"
#include "UnnamedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tools {

// Writes one member's file in one of two ways and puts it in place only when whole. Open makes an
// unnamed file where it can, else creates a temporary name; the caller writes through Fd, and
// Finish links or renames the result to leaf_, or removes it. unnamed_ records which way is in
// use. Finish must follow each successful Open, as it closes the file and disarms the temporary
// name.
void OutputFile::NextTemp() {
    temp_ = ".unzip-" + std::to_string(getpid()) + "-" + std::to_string(tempCounter_++) + ".tmp";
    ArmTemporary(dirFd_, temp_); // before it exists: a signal must not find it unknown
}

bool OutputFile::Open(bool replacing) {
    if (!replacing && unnamedFiles_) {
        fd_.Reset(MakeUnnamedFile(dirFd_));
        if (!fd_.Valid() && MakesNoUnnamedFiles(errno))
            unnamedFiles_ = false;
        unnamed_ = fd_.Valid();
    }
    // Skipped when the unnamed file was made. A name already taken only moves the counter on, say
    // from .unzip-77-0.tmp to .unzip-77-1.tmp; another error ends the loop.
    for (int attempt = 0; !fd_.Valid() && attempt < 100; ++attempt) {
        NextTemp();
        fd_.Reset(openat(dirFd_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd_.Valid() && errno != EEXIST)
            break;
    }
    if (fd_.Valid())
        return true;
    // Kept across DisarmTemporary, so that the caller gets the errno of the failed open.
    const int failure = errno;
    DisarmTemporary();
    errno = failure;
    return false;
}

void OutputFile::Finish(ExtractOutcome& outcome, std::string& problem) {
    if (unnamed_ && outcome == ExtractOutcome::Extracted && !NameUnnamedFile(fd_.Get(), dirFd_, leaf_)) {
        // A file of that name came meanwhile: it is replaced, as a rename would have replaced it.
        if (errno == EEXIST) {
            // A link can't replace an existing name, so the file takes a temporary one and goes
            // through the rename below.
            NextTemp();
            if (NameUnnamedFile(fd_.Get(), dirFd_, temp_))
                unnamed_ = false; // renamed below
        }
        if (unnamed_) {
            outcome =
                (errno == ENOSPC || errno == EDQUOT) ? ExtractOutcome::DiskFull : ExtractOutcome::DataError;
            problem = "can't rename into place";
        }
    }
    // Closed whatever the outcome; a delayed write error may show only here, so this comes before
    // the rename.
    if (fd_.Close() != 0 && outcome == ExtractOutcome::Extracted) {
        outcome = (errno == ENOSPC || errno == EDQUOT) ? ExtractOutcome::DiskFull : ExtractOutcome::DataError;
        problem = "write error";
        if (unnamed_)
            unlinkat(dirFd_, leaf_.c_str(), 0); // named already
    }
    if (!unnamed_) {
        if (outcome == ExtractOutcome::Extracted &&
            renameat(dirFd_, temp_.c_str(), dirFd_, leaf_.c_str()) != 0) {
            outcome = ExtractOutcome::DataError;
            problem = "can't rename into place";
        }
        if (outcome != ExtractOutcome::Extracted)
            unlinkat(dirFd_, temp_.c_str(), 0);
    }
    DisarmTemporary(); // renamed into place or removed
}

} // namespace tools

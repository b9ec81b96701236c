// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A member's file while it is written. A file for a new name is made unnamed and named when whole,
// one call less than a temporary name and its rename, and nothing to clean up after a signal; a file
// that replaces another goes under a temporary name that is renamed over it.
#include "ExtractOutcome.h"
#include "Handles.h"

#include <string>

namespace tools {

class OutputFile {
public:
    // `tempCounter` numbers the run's temporary names; `unnamedFiles` is cleared once the file
    // system has shown it makes none.
    OutputFile(int dirFd, std::string leaf, unsigned& tempCounter, bool& unnamedFiles)
        : dirFd_(dirFd), leaf_(std::move(leaf)), tempCounter_(tempCounter), unnamedFiles_(unnamedFiles) {}
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `replacing`: a file of that name exists and is to be replaced. False with errno set.
    bool Open(bool replacing);
    int Fd() const { return fd_.Get(); }
    // Puts the file in place when `outcome` is still Extracted, and removes it otherwise; a failure
    // to name or close it sets `outcome` and `problem`.
    void Finish(ExtractOutcome& outcome, std::string& problem);

private:
    void NextTemp();

    int dirFd_;
    std::string leaf_;
    unsigned& tempCounter_;
    bool& unnamedFiles_;
    UniqueFd fd_;
    std::string temp_;
    bool unnamed_ = false;
};

} // namespace tools

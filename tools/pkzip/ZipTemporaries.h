// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libzip writes a zipfile as "NAME.zip.XXXXXX" beside it and renames that into place at the end. An
// interrupted run must not leave it behind: the file is found among the run's own open descriptors and
// handed to the interrupt handler. One left by a run that was killed outright (which nothing can clean
// up) is removed by the next run on the same zipfile, but only when it is provably that run's: a user's
// "B.ZIP.sha256" or "B.ZIP.backup" has the same shape of name. The proof is a mark the run puts on its
// temporary as soon as it finds it (an extended attribute naming the zipfile), and the file must still
// be an unfinished zipfile that no process holds open. Where the file system keeps no such mark,
// nothing is removed.
#include "Handles.h"

#include <string>

class ZipTemporaries {
public:
    explicit ZipTemporaries(const std::string& zipPath);

    // Looks for libzip's temporary among this process's open files, marks it as this tool's and
    // registers it for the interrupt handler; true once found.
    bool ArmWhenOpen();
    // Makes a temporary of the same name and mark beside the zipfile, for a run that writes its own,
    // and registers it for the interrupt handler; its path in `path`. Invalid with errno set when it
    // can't be made.
    tools::UniqueFd Make(std::string& path) const;
    // Removes the temporaries of this zipfile that carry the mark, are this user's, still look like an
    // unfinished zipfile and that no running process holds.
    void RemoveStale() const;

private:
    std::string dir_;  // of the zipfile, as given
    std::string name_; // the zipfile's own name
};

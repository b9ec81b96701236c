#pragma once
// libzip writes a zipfile as "NAME.zip.XXXXXX" beside it and renames that into place at the end. An
// interrupted run must not leave it behind: the file is found among the run's own open descriptors and
// handed to the interrupt handler; and one left by a run that was killed outright (which nothing can
// clean up) is removed by the next run on the same zipfile once no process has it open.
#include <string>

class ZipTemporaries {
public:
    explicit ZipTemporaries(const std::string& zipPath);

    // Looks for libzip's temporary among this process's open files and registers it for the interrupt
    // handler; true once found.
    bool ArmWhenOpen();
    // Removes the temporaries of this zipfile that are this user's and that no running process holds.
    void RemoveStale() const;

private:
    std::string dir_;  // of the zipfile, as given
    std::string name_; // the zipfile's own name
};

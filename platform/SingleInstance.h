#pragma once

// One running copy per user and program directory.

#include <QString>

// Holds an exclusive lock on a file from construction until destruction; a
// second object for the same directory, in this process or another, is not the
// first. The system drops the lock of a copy that dies, so a crash leaves
// nothing to clean up. Neither copied nor moved, so the lock is released
// exactly once.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programDir);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isFirst() const { return first_; }

private:
    int fd_ = -1; // the open lock file, -1 when it could not be opened
    bool first_ = false;
};

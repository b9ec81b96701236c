#pragma once

// One running copy per user and program directory.

#include <QLockFile>
#include <QString>

// Holds the lock from construction until destruction; a second object for the
// same directory, in this process or another, is not the first. Neither
// copied nor moved, so the lock is released exactly once.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programDir);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isFirst() const { return first_; }

private:
    QLockFile lock_;
    bool first_ = false;
};

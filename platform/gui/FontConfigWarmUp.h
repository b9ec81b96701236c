#pragma once

// Reads the system's font configuration on a thread of its own while the
// program connects to the display, so that the first window to measure text
// finds it read. Qt would read it on the user-interface thread at that moment;
// the font configuration library is safe to start from two threads at once.
// Construct it first thing in main() and call finish() before the first window
// is built: Qt then finds the configuration read instead of reading it a second
// time beside a thread that has not finished.

#include <thread>

class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    void finish();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread reader;
};

#pragma once

// Reads the system's font configuration on a thread of its own while the
// program connects to the display, so that the first window to measure text
// finds it read. Qt would read it on the user-interface thread at that moment;
// the font configuration library is safe to start from two threads at once.
// Construct it first thing in main(). Once the application exists,
// listFontsAndImageFormats() waits for the configuration and then, on a second
// thread while the first window is being built, has Qt list the installed fonts
// and the image-format plugins (the menu bar's first icon is read from a file).
// The window's first use of either waits for the list under Qt's own lock.
// Call finish() after the first window is built and before the application
// ends. Without listFontsAndImageFormats(), call finish() before the first
// window is built: Qt then finds the configuration read instead of reading it
// a second time beside a thread that has not finished.

#include <thread>

class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    void listFontsAndImageFormats();
    void finish();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread reader;
    std::thread lister;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the system's font configuration on a thread of its own while the
// program connects to the display, so that the first window to measure text
// finds it read. Qt would read it on the user-interface thread at that moment.
// Construct it first thing in main(). A second thread, made then as well,
// waits for the application: once it exists, listFontsAndImageFormats() lets
// that thread have Qt list the installed fonts and the image-format plugins
// (the menu bar's first icon is read from a file) beside the building of the
// first window, whose first use of either waits for that list under Qt's own
// lock. The thread is made early because a thread made at that moment would
// start a fraction of a millisecond late, while the window already waits.
// Call finish() after the first window is built.
//
// Nothing waits for the configuration thread without a bound: the font
// configuration library is safe to start from two threads at once, so a user
// that comes first reads it itself, as it would without this class.

#include <future>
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
    std::shared_future<void> configRead;
    std::promise<bool> applicationMade; // false: there is nothing to list
    bool listing = false;               // applicationMade is set
    std::thread reader;
    std::thread lister;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interrupt.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tools {

namespace {

// Deletes one registered temporary file when a stop signal arrives, then ends the process.
// ArmTemporary and DisarmTemporary share the file with OnInterrupt through these globals, and
// gArmed tells the handler whether the name and descriptor may be used.
volatile sig_atomic_t gArmed = 0;
volatile sig_atomic_t gDirFd = AT_FDCWD;
volatile sig_atomic_t gExitCode = 1;
char gName[PATH_MAX];

void OnInterrupt(int) {
    if (gArmed)
        unlinkat(gDirFd, gName, 0);
    _exit(gExitCode);
}

} // namespace

void CleanUpOnInterrupt(int exitCode) {
    gExitCode = exitCode;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Each of the three signals is held back while the handler runs for another.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void ArmTemporary(int dirFd, const std::string& name) {
    gArmed = 0;
    // The fences keep the compiler from moving the name's bytes across the changes of gArmed, so a
    // handler interrupting this thread doesn't find a half-copied name armed.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (name.size() >= sizeof(gName))
        return;
    std::memcpy(gName, name.c_str(), name.size() + 1);
    gDirFd = dirFd;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gArmed = 1;
}

void DisarmTemporary() {
    gArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

} // namespace tools

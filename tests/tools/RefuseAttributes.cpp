// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a tool with LD_PRELOAD: fchmod (MORDANE_REFUSE=mode) or futimens (MORDANE_REFUSE=time)
// fails with EPERM, as on a file system that keeps no modes or no times, so that a test sees what the
// tool does with a file it wrote whole but could not give its attributes.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

bool Refused(const char* what) {
    static const char* const refuse = std::getenv("MORDANE_REFUSE"); // read once, before any writer runs
    return refuse && std::strcmp(refuse, what) == 0;
}

template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    static const auto next = Next<int (*)(int, mode_t)>("fchmod");
    if (Refused("mode")) {
        errno = EPERM;
        return -1;
    }
    return next(fd, mode);
}

extern "C" int futimens(int fd, const struct timespec times[2]) noexcept {
    static const auto next = Next<int (*)(int, const struct timespec*)>("futimens");
    if (Refused("time")) {
        errno = EPERM;
        return -1;
    }
    return next(fd, times);
}

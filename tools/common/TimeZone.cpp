// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeZone.h"

#include <cstdlib>
#include <ctime>

namespace tools {

void ReadTimeZoneOnce() {
    // Called once at the start, before any other thread exists.
    if (!std::getenv("TZ"))                 // NOLINT(concurrency-mt-unsafe)
        setenv("TZ", ":/etc/localtime", 0); // NOLINT(concurrency-mt-unsafe)
    tzset();
}

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Processors.h"

#include <sched.h>
#include <thread>

namespace tools {

unsigned UsableProcessors() {
    // the mask may be wider than the default cpu_set_t on very large machines
    for (int cpus = 1024; cpus <= 65536; cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0) {
            const int count = CPU_COUNT_S(size, set);
            CPU_FREE(set);
            return count > 0 ? static_cast<unsigned>(count) : 1u;
        }
        CPU_FREE(set);
    }
    const unsigned fallback = std::thread::hardware_concurrency();
    return fallback > 0 ? fallback : 1u;
}

} // namespace tools

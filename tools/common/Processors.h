// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many processors this process may run on: its affinity mask, so that taskset, cpusets and
// container limits are respected.

namespace tools {

unsigned UsableProcessors();

} // namespace tools

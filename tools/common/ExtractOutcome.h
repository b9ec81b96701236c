// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tools {

// Deferred: handed to the parallel writer, whose result comes later in member order. NoRoom: refused
// before anything was written, its declared size being beyond the free space; the run goes on.
enum class ExtractOutcome { Extracted, Skipped, DataError, DiskFull, NoRoom, ReadError, Deferred };

} // namespace tools

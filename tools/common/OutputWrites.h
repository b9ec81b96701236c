// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole writes to an output file at an offset, through short writes and interrupted calls; false with
// errno set (a write that takes nothing is a full disk).
#include <cstddef>
#include <cstdint>

namespace tools {

bool WriteAllAt(int fd, const void* data, size_t size, uint64_t offset);
// `length` bytes of `in` from `from` to `out` at `at`: by the kernel where it can (on file systems
// that share extents, without copying at all), else through a buffer of bounded size.
bool CopyRangeAt(int in, uint64_t from, int out, uint64_t at, uint64_t length);

} // namespace tools

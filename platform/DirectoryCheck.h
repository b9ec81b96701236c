// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a directory can be entered and read.

#include <QString>

enum class PathError { None, DeviceUnavailable, Other };
// Gone, unmounted or unreadable is DeviceUnavailable for a volume root, Other
// for any other directory.
PathError CheckDirectory(const QString& path);

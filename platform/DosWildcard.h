// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// DOS wildcard matching of file names.

#include <QString>

// DOS wildcard match of one name, without regard to case. "*.*" matches every
// name, with or without a dot.
bool DosWildcardMatch(const QString& pattern, const QString& name);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A damaged zipfile made readable again: when libzip cannot read the central directory (the file is
// cut short, or the directory is destroyed), the members found by their local headers are offered to
// libzip as a zipfile of their own. Its bytes are the damaged file's own up to the last whole member,
// followed by a central directory and end records written in memory for the whole members; nothing is
// written to disk, and extraction goes through the same SafeExtractor as any zipfile, with every one
// of its rules.
#include "Handles.h"
#include "LocalScan.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tools {

struct RecoveredZip {
    ZipPtr archive;                     // the whole members, in file order
    size_t found = 0;                   // members the scan found, whole or not
    std::vector<std::string> lostNames; // stored names of the members found but not whole, or refused
    bool cut = false;                   // the file ends early (no end record after the members)
};

// Scans the zipfile at `path` from the local header at `start`. False when there is no local header
// there, or the file can't be read.
bool OpenRecovered(const std::string& path, uint64_t start, RecoveredZip& out);

// How many of the members found but not whole `wanted` accepts by their stored names (all of them
// when `wanted` is empty).
size_t LostWanted(const RecoveredZip& recovered, const std::function<bool(const char* name)>& wanted);

// Where the zipfile of a self-extractor begins: past the program in front of it, an ELF file whose
// extent its own headers give. 0 when `path` is no ELF file.
uint64_t ProgramExtent(const std::string& path);

// The recovery's last line ("N of M members recovered", on standard error) and its exit code: 51 for
// a cut zipfile, 3 for one whose directory is damaged; a full disk keeps its own.
int EndRecovery(const RecoveredZip& recovered, size_t wanted, size_t extracted, int extractResult);

} // namespace tools

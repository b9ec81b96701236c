// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The deleting half of a move (-m): it runs only after the zipfile has been written.
#include "FileCollector.h"
#include "FileSource.h"

#include <optional>
#include <string>
#include <vector>

// What the run read of a stored file, kept once its slice of the zipfile is written.
struct SourceRead {
    zip_uint64_t bytesRead = 0;
    bool completed = false;
    bool failed = false;
};

struct StoredFile {
    const Candidate* file;
    SourceRead read;
};

// Opens the written zipfile again and reads back every member stored in this run, checking its CRC
// and size; only when all check out are the sources deleted, and of those only the ones that did not
// change while they were stored (a link is deleted as a link). With `removeEmptiedDirs`, directories
// below a filespec's directory that this leaves empty go too. False when the zipfile did not check out:
// then nothing is deleted. `kept` counts sources left in place.
bool MoveStoredFiles(const std::string& zipPath, const std::optional<std::string>& codeWord,
                     const std::vector<StoredFile>& files, bool removeEmptiedDirs, int& kept);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Assembles the new zipfile in a temporary beside it, so that libzip never holds more than one slice
// of the run's members: the old zipfile's members are copied first (less the bytes of those that are
// replaced), then libzip writes each slice of new members where the assembler's output ends (see
// SliceTarget), and the assembler keeps the slice's central records with their offsets moved to where
// the slice landed, writing the next slice over the slice's own directory. At the end it writes the
// whole directory (the old records byte for byte but for moved offsets, a replaced member's new record
// in its old one's place, then the new ones), the end records (zip64 ones where a count, size or
// offset needs them) and the comment, and renames the temporary into place.
// Until then the zipfile stays as it was; a failure or an interrupt removes the temporary.
#include "CentralRecords.h"
#include "Handles.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

class OldZipfile;

class ZipAssembler {
public:
    explicit ZipAssembler(std::string zipPath) : zipPath_(std::move(zipPath)) {}
    ~ZipAssembler();
    ZipAssembler(const ZipAssembler&) = delete;
    ZipAssembler& operator=(const ZipAssembler&) = delete;

    // Every call below returns false with errno set when it fails; the temporary is removed then
    // at the latest when the assembler goes.
    bool Begin();
    int Fd() const { return out_.Get(); }
    // Where the next slice is written.
    uint64_t Position() const { return position_; }
    // Copies [from, from + length) of each range of `in`, one after the other.
    bool CopyRanges(int in, const std::vector<std::pair<uint64_t, uint64_t>>& ranges);
    // Takes the slice of `length` bytes that libzip wrote at Position(); `replaces[i]` is the index of
    // the old member that its i-th member replaces, or -1.
    bool TakeSlice(uint64_t length, const std::vector<int64_t>& replaces);
    // Writes the directory (`old`'s records first, when there is an old zipfile), the end records and
    // `comment`, and puts the zipfile in place with `mode`.
    bool Finish(const OldZipfile* old, const std::string& comment, mode_t mode);

private:
    std::string zipPath_;
    std::string temporary_;
    tools::UniqueFd out_;
    uint64_t position_ = 0;
    CentralRecords appended_;
    uint64_t appendedCount_ = 0;
    CentralRecords replacing_;
    std::vector<std::pair<uint64_t, size_t>> replacingAt_; // (old index, place in replacing_)
    bool zip64Records_ = false;                            // some record takes a zip64 value
    bool finished_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An existing zipfile read by the run's own walk of its end records and central directory, so that
// adding to it costs what its directory costs to read, not what libzip's reading of every member
// holds. Only what replacing and copying need is kept a member: where its local header and its
// central record are, and a hash of its stored name with its index. The walk is stricter than libzip:
// a zipfile it has any doubt about (one libzip might refuse, or read another way) is left to libzip,
// which then accepts or refuses it as ever.
#include "Handles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

class OldZipfile {
public:
    // Reads the zipfile at `path`, found as `found`; false when it is in doubt. Without `keepMembers`
    // only its count and comment are kept (for a new comment alone).
    bool Read(const std::string& path, const struct stat& found, bool keepMembers);

    uint64_t Entries() const { return entries_; }
    const std::string& Comment() const { return comment_; } // its bytes, as stored
    int Fd() const { return fd_.Get(); }
    mode_t Mode() const { return mode_; }

    // The first member stored under exactly these bytes, or -1.
    int64_t Find(const std::string& name) const;
    // Leaves the member's bytes out of the copy; its new record takes its record's place.
    void Replace(uint64_t index);
    bool Replaced(uint64_t index) const { return !replaced_.empty() && replaced_[index]; }

    // Once every replaced member is known: the ranges of the old zipfile's bytes that stay, in order
    // (each [from, from + length)), which are copied one after the other to the output's start.
    std::vector<std::pair<uint64_t, uint64_t>> KeptRanges();
    // Where a kept member's local header lands.
    uint64_t Moved(uint64_t offset) const;
    // Calls `each` with every central record in the directory's order, its index and its bytes (to be
    // changed at will); stops with false when `each` does or the directory can't be read again.
    bool ForEachRecord(const std::function<bool(uint64_t, std::vector<unsigned char>&)>& each) const;

private:
    struct Member {
        uint64_t localOffset = 0;
        uint64_t recordAt = 0; // where its central record is
    };
    bool Walk(bool keepMembers);

    tools::UniqueFd fd_;
    mode_t mode_ = 0;
    uint64_t size_ = 0;
    uint64_t entries_ = 0;
    uint64_t cdStart_ = 0;
    uint64_t cdSize_ = 0;
    std::string comment_;
    std::vector<Member> members_;
    std::vector<std::pair<uint64_t, uint32_t>> byHash_; // (hash of the stored name, index), sorted
    std::vector<uint64_t> offsets_;                     // every local header's, sorted
    std::vector<bool> replaced_;
    // the bytes left out, by where they start, and how many were left out before each
    std::vector<std::pair<uint64_t, uint64_t>> removed_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A zipfile offered to libzip a slice of its central directory at a time. libzip keeps a record of a
// few hundred bytes for every entry of the directory it opens; at a million members that is most of
// what an extraction holds. Each slice is a zipfile made in memory: the file's own bytes up to its
// central directory (so the records' offsets stay valid), the slice's records copied byte for byte,
// and end records written for them.
//
// Only a zipfile that libzip would read exactly so when opened whole is sliced: one end record in
// the last 64 KiB, on one disk, no bytes in front of the zipfile, a directory that ends where the end
// records begin, with the record count libzip accepts; every slice libzip then reads gives exactly
// the records walked here. Anything else is read whole, as before.
//
// The walk also checks that the members share no byte, keeping only each member's range; libzip's
// reading of each slice is compared with the records, so the check judges the entries extraction uses.
#include "Handles.h"
#include "MemberRanges.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class SlicedZip {
public:
    static constexpr uint64_t kSliceEntries = 65536;
    // A slice also ends once its records pass this many bytes: names and fields may be long.
    static constexpr uint64_t kSliceBytes = 16u << 20;

    explicit SlicedZip(uint64_t sliceEntries = kSliceEntries, uint64_t sliceBytes = kSliceBytes);
    SlicedZip(const SlicedZip&) = delete;
    SlicedZip& operator=(const SlicedZip&) = delete;

    // Walks the directory of the zipfile at `path` and has libzip read each slice once. False when
    // the zipfile must be opened whole instead (nothing is held then).
    bool Open(const std::string& path);
    // The check of the members' ranges, made by Open.
    const RangeCheck& Ranges() const { return ranges_; }
    size_t SliceCount() const { return slices_.size(); }
    // libzip's reading of slice `index`; null when it can no longer be read (the file changed).
    ZipPtr TakeSlice(size_t index);

private:
    struct Slice {
        uint64_t offset = 0; // of its first record
        uint64_t size = 0;   // of its records
        uint64_t count = 0;
        unsigned long checksum = 0; // of its records as checked, so that a reading again finds them unchanged
        bool checked = false;
    };
    bool Walk();
    // libzip's reading of `slice`; null when libzip refuses it, or its records changed since the check.
    ZipPtr OpenSlice(Slice& slice) const;
    // Notes whether libzip reports exactly `records`, one by one.
    void Compare(zip_t* archive, const std::vector<CentralEntry>& records);

    uint64_t sliceEntries_;
    uint64_t sliceBytes_;
    UniqueFd fd_;
    uint64_t directoryStart_ = 0;
    uint64_t directoryEnd_ = 0;
    uint64_t statedEntries_ = 0;
    bool zip64_ = false;
    std::vector<Slice> slices_;
    ZipPtr first_; // the only slice's reading, kept from the check
    bool unreadable_ = false;
    bool differs_ = false;
    RangeCheck ranges_;
};

} // namespace tools

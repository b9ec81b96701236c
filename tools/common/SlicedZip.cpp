// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlicedZip.h"

#include "EndRecords.h"
#include "ZipView.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace tools {

namespace {

constexpr uint64_t kLongestComment = 0xFFFFu;
// Counts that do not fit the plain end record are stored modulo this (libzip reads on while records
// remain).
constexpr uint64_t kPlainCountWraps = 0x10000u;

uLong Checksum(const std::vector<unsigned char>& bytes) {
    return crc32_z(crc32(0, nullptr, 0), bytes.data(), bytes.size());
}

} // namespace

SlicedZip::SlicedZip(uint64_t sliceEntries, uint64_t sliceBytes)
    : sliceEntries_(std::max<uint64_t>(sliceEntries, 1)), sliceBytes_(std::max<uint64_t>(sliceBytes, 1)) {}

bool SlicedZip::Open(const std::string& path) {
    fd_.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    EndRecords records;
    bool sliced = fd_.Valid() && fstat(fd_.Get(), &info) == 0 && S_ISREG(info.st_mode);
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    sliced = sliced && OneEndSignature(fd_.Get(), fileSize) && FindEndRecords(fd_.Get(), fileSize, records) &&
             records.base == 0 && records.cdOffset == records.cdStart &&
             FindDirectoryPlaces(fd_.Get(), fileSize).size() == 1 &&
             LibzipTakesEndRecords(fd_.Get(), records);
    if (sliced) {
        directoryStart_ = records.cdStart;
        directoryEnd_ = records.cdStart + records.cdSize;
        statedEntries_ = records.entries;
        zip64_ = records.zip64;
        sliced = Walk();
    }
    if (!sliced) {
        fd_.Reset();
        slices_.clear();
        first_.reset();
    }
    return sliced;
}

bool SlicedZip::Walk() {
    std::vector<CentralEntry> records; // of the slice being walked, for the comparison with libzip
    std::vector<MemberRange> ranges;   // of every member, while none has a problem
    const char* problem = nullptr;
    uint64_t total = 0;
    uint64_t at = directoryStart_;
    Slice slice{at, 0, 0, 0, false};
    const auto EndSlice = [&]() {
        ZipPtr archive = OpenSlice(slice);
        if (!archive)
            return false;
        Compare(archive.get(), records);
        records.clear();
        slices_.push_back(slice);
        // the only slice is extracted from this reading; with more, each is read again in turn
        first_ = slices_.size() == 1 ? std::move(archive) : nullptr;
        slice = Slice{at, 0, 0, 0, false};
        return true;
    };
    while (at < directoryEnd_) {
        CentralEntry record;
        if (!ReadCentralEntry(fd_.Get(), at, directoryEnd_, record))
            return false; // libzip refuses the directory too
        ++total;
        if (!problem) {
            MemberRange range;
            problem = FindMemberRange(fd_.Get(), directoryStart_, record, range);
            if (problem)
                std::vector<MemberRange>().swap(ranges);
            else
                ranges.push_back(range);
        }
        records.push_back(std::move(record));
        ++slice.count;
        slice.size = at - slice.offset;
        if ((slice.count == sliceEntries_ || slice.size >= sliceBytes_) && !EndSlice())
            return false;
    }
    if (slice.count > 0 && !EndSlice())
        return false;
    // the count libzip accepts: exact in a zip64 record, else modulo 65,536 while records remain
    const bool countTaken = zip64_
                                ? total == statedEntries_
                                : total >= statedEntries_ && (total - statedEntries_) % kPlainCountWraps == 0;
    if (total == 0 || !countTaken)
        return false;
    if (unreadable_)
        ranges_ = RangeCheck{false, "the zipfile's directory can't be read"};
    else if (differs_)
        ranges_ = RangeCheck{false, "its directory can be read in more than one way"};
    else if (problem)
        ranges_ = RangeCheck{false, problem};
    else
        ranges_ = CheckRangesApart(ranges);
    return true;
}

ZipPtr SlicedZip::OpenSlice(Slice& slice) const {
    std::vector<unsigned char> tail;
    UniqueFd own(fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
    if (!own.Valid() || !ReadExactly(fd_.Get(), slice.offset, static_cast<size_t>(slice.size), tail))
        return nullptr;
    const uLong checksum = Checksum(tail);
    if (slice.checked && checksum != slice.checksum)
        return nullptr; // the directory changed since it was checked
    slice.checksum = checksum;
    slice.checked = true;
    // Always zip64, so that no bytes of the records before it read as a zip64 locator; a comment of the
    // longest length, so that libzip's search for the end record sees nothing of the records.
    AppendEndRecords(tail, slice.count, slice.size, directoryStart_, true,
                     std::string(kLongestComment, '\0'));
    ZipPtr archive = OpenZipView(std::move(own), directoryStart_, std::move(tail));
    if (archive &&
        zip_get_num_entries(archive.get(), ZIP_FL_UNCHANGED) != static_cast<zip_int64_t>(slice.count))
        archive.reset();
    return archive;
}

void SlicedZip::Compare(zip_t* archive, const std::vector<CentralEntry>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        switch (CompareLibzipEntry(archive, i, records[i])) {
        case LibzipEntry::Same:
            break;
        case LibzipEntry::Differs:
            differs_ = true;
            break;
        case LibzipEntry::Unreadable:
            unreadable_ = true;
            break;
        }
    }
}

ZipPtr SlicedZip::TakeSlice(size_t index) {
    if (index >= slices_.size())
        return nullptr;
    if (index == 0 && first_)
        return std::move(first_);
    return OpenSlice(slices_[index]);
}

} // namespace tools

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemberRanges.h"

#include "EndRecords.h"
#include "Handles.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

using ziplayout::kDescriptorSignature;
using ziplayout::kLocalSignature;
constexpr uint64_t kLocalRecordSize = ziplayout::kLocalHeaderSize;
constexpr uint64_t kDescriptorFlag = ziplayout::kFlagDescriptor;

const auto Get = GetLittleEndian;

RangeCheck Refused(const char* problem) {
    return RangeCheck{false, problem};
}

// What libzip reports of entry `index`, in the terms of a directory's record; false when it can't say.
// Asked entry by entry, never kept for all: at a million members a copy of them all would be the
// largest thing a run holds.
bool ReadLibzipEntry(zip_t* archive, zip_uint64_t index, zip_stat_t& info) {
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    zip_stat_init(&info);
    return zip_stat_index(archive, index, ZIP_FL_ENC_RAW | ZIP_FL_UNCHANGED, &info) == 0 &&
           (info.valid & kNeeded) == kNeeded;
}

// libzip hands a name on as a C string: it ends at a NUL byte. It may report a Unicode path field's
// name instead of the stored one.
bool SameEntry(const zip_stat_t& libzip, const CentralEntry& record) {
    const auto asString = [](const std::string& name) {
        return std::string_view(name).substr(0, name.find('\0'));
    };
    const std::string_view name = libzip.name;
    const bool sameName = name == asString(record.name) ||
                          (!record.unicodeName.empty() && name == asString(record.unicodeName));
    return sameName && libzip.size == record.size && libzip.comp_size == record.compressed &&
           libzip.crc == record.crc && libzip.comp_method == record.method;
}

} // namespace

const char* FindMemberRange(int fd, uint64_t directoryStart, const CentralEntry& entry, MemberRange& range) {
    std::vector<unsigned char> local, descriptor;
    const uint64_t start = entry.localOffset;
    if (start > directoryStart || directoryStart - start < kLocalRecordSize ||
        !ReadExactly(fd, start, kLocalRecordSize, local) || Get(local, 0, 4) != kLocalSignature)
        return "a member's header is missing";
    uint64_t end = start + kLocalRecordSize + Get(local, ziplayout::kLocalNameLength, 2) +
                   Get(local, ziplayout::kLocalExtraLength, 2);
    if (end > directoryStart || entry.compressed > directoryStart - end)
        return "a member reaches into the zipfile's directory";
    end += entry.compressed;
    if (entry.flags & kDescriptorFlag) {
        // a data descriptor follows: CRC and both sizes, the signature optional
        uint64_t length = entry.zip64 ? 20 : 12;
        if (ReadExactly(fd, end, 4, descriptor) && Get(descriptor, 0, 4) == kDescriptorSignature)
            length += 4;
        end = std::min(end + length, directoryStart);
    }
    range = {start, end};
    return nullptr;
}

RangeCheck CheckRangesApart(std::vector<MemberRange>& ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const MemberRange& a, const MemberRange& b) { return a.start < b.start; });
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].start < ranges[i - 1].end)
            return Refused("members overlap each other, a zip bomb");
    }
    return RangeCheck{true, {}};
}

LibzipEntry CompareLibzipEntry(zip_t* archive, zip_uint64_t index, const CentralEntry& record) {
    zip_stat_t libzip;
    if (!ReadLibzipEntry(archive, index, libzip))
        return LibzipEntry::Unreadable;
    return SameEntry(libzip, record) ? LibzipEntry::Same : LibzipEntry::Differs;
}

namespace {

// Whether the records at `place` are exactly libzip's `count` entries, every one of them, read no
// further than the first that differs; then the check of their ranges. Only the ranges are kept, one
// record read at a time.
bool CheckSameEntries(int fd, zip_t* archive, zip_uint64_t count, const DirectoryPlace& place,
                      RangeCheck& check) {
    std::vector<MemberRange> ranges;
    const char* problem = nullptr; // the first, told only when the records are libzip's
    uint64_t at = place.offset;
    const uint64_t end = place.offset + place.size;
    CentralEntry record;
    zip_stat_t libzip;
    zip_uint64_t index = 0;
    while (ReadCentralEntry(fd, at, end, record)) {
        if (index == count || !ReadLibzipEntry(archive, index, libzip) || !SameEntry(libzip, record))
            return false;
        ++index;
        MemberRange range{};
        if (problem)
            continue;
        problem = FindMemberRange(fd, place.offset, record, range);
        if (!problem) {
            if (ranges.empty())
                ranges.reserve(static_cast<size_t>(count));
            ranges.push_back(range);
        }
    }
    if (index != count)
        return false;
    check = problem ? Refused(problem) : CheckRangesApart(ranges);
    return true;
}

} // namespace

RangeCheck CheckMemberRanges(int fd, uint64_t directoryStart, const std::vector<CentralEntry>& entries) {
    std::vector<MemberRange> ranges;
    ranges.reserve(entries.size());
    for (const CentralEntry& entry : entries) {
        MemberRange range{};
        if (const char* problem = FindMemberRange(fd, directoryStart, entry, range))
            return Refused(problem);
        ranges.push_back(range);
    }
    return CheckRangesApart(ranges);
}

RangeCheck CheckExtractedRanges(int fd, zip_t* archive) {
    struct stat info {};
    const zip_int64_t count = zip_get_num_entries(archive, ZIP_FL_UNCHANGED);
    zip_stat_t libzip;
    if (fstat(fd, &info) != 0 || count < 0)
        return Refused("the zipfile's directory can't be read");
    if (count == 0)
        return RangeCheck{true, {}}; // nothing will be extracted
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        if (!ReadLibzipEntry(archive, i, libzip))
            return Refused("the zipfile's directory can't be read");
    }
    bool matched = false;
    for (const DirectoryPlace& place : FindDirectoryPlaces(fd, static_cast<uint64_t>(info.st_size))) {
        RangeCheck check;
        if (!CheckSameEntries(fd, archive, static_cast<zip_uint64_t>(count), place, check))
            continue;
        // libzip may have read this one: it must pass, whichever of the matching ones it took
        if (!check.good)
            return check;
        matched = true;
    }
    if (!matched)
        return Refused("its directory can be read in more than one way");
    return RangeCheck{true, {}};
}

RangeCheck CheckExtractedRanges(const std::string& path, zip_t* archive) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid())
        return Refused("can't read the zipfile");
    return CheckExtractedRanges(fd.Get(), archive);
}

} // namespace tools

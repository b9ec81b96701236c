#include "MemberRanges.h"

#include "EndRecords.h"
#include "Handles.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

using ziplayout::kDescriptorSignature;
using ziplayout::kLocalSignature;
constexpr uint64_t kLocalRecordSize = ziplayout::kLocalHeaderSize;
constexpr uint64_t kDescriptorFlag = ziplayout::kFlagDescriptor;

const auto Get = GetLittleEndian;

struct Range {
    uint64_t start;
    uint64_t end; // one past the member's last byte
};

RangeCheck Refused(const char* problem) {
    return RangeCheck{false, problem};
}

// What libzip reports of its entries, in the terms of a directory's records.
bool ReadLibzipEntries(zip_t* archive, std::vector<CentralEntry>& entries) {
    const zip_int64_t count = zip_get_num_entries(archive, ZIP_FL_UNCHANGED);
    if (count < 0)
        return false;
    entries.reserve(static_cast<size_t>(count));
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW | ZIP_FL_UNCHANGED, &info) !=
                0 ||
            (info.valid & kNeeded) != kNeeded)
            return false;
        CentralEntry entry;
        entry.name = info.name;
        entry.size = info.size;
        entry.compressed = info.comp_size;
        entry.crc = info.crc;
        entry.method = info.comp_method;
        entries.push_back(std::move(entry));
    }
    return true;
}

// libzip hands a name on as a C string: it ends at a NUL byte. It may report a Unicode path field's
// name instead of the stored one.
bool SameEntry(const CentralEntry& libzip, const CentralEntry& record) {
    const auto asString = [](const std::string& name) { return name.substr(0, name.find('\0')); };
    const bool sameName = libzip.name == asString(record.name) ||
                          (!record.unicodeName.empty() && libzip.name == asString(record.unicodeName));
    return sameName && libzip.size == record.size && libzip.compressed == record.compressed &&
           libzip.crc == record.crc && libzip.method == record.method;
}

// The records at `place` when they are exactly `extracted`, every one of them; read no further than
// the first that differs.
bool ReadSameEntries(int fd, const DirectoryPlace& place, const std::vector<CentralEntry>& extracted,
                     std::vector<CentralEntry>& records) {
    records.clear();
    uint64_t at = place.offset;
    const uint64_t end = place.offset + place.size;
    CentralEntry record;
    while (ReadCentralEntry(fd, at, end, record)) {
        if (records.size() == extracted.size() || !SameEntry(extracted[records.size()], record))
            return false;
        records.push_back(std::move(record));
    }
    return records.size() == extracted.size();
}

} // namespace

RangeCheck CheckMemberRanges(int fd, uint64_t directoryStart, const std::vector<CentralEntry>& entries) {
    std::vector<Range> ranges;
    ranges.reserve(entries.size());
    std::vector<unsigned char> local, descriptor;
    for (const CentralEntry& entry : entries) {
        const uint64_t start = entry.localOffset;
        if (start > directoryStart || directoryStart - start < kLocalRecordSize ||
            !ReadExactly(fd, start, kLocalRecordSize, local) || Get(local, 0, 4) != kLocalSignature)
            return Refused("a member's header is missing");
        uint64_t end = start + kLocalRecordSize + Get(local, ziplayout::kLocalNameLength, 2) +
                       Get(local, ziplayout::kLocalExtraLength, 2);
        if (end > directoryStart || entry.compressed > directoryStart - end)
            return Refused("a member reaches into the zipfile's directory");
        end += entry.compressed;
        if (entry.flags & kDescriptorFlag) {
            // a data descriptor follows: CRC and both sizes, the signature optional
            uint64_t length = entry.zip64 ? 20 : 12;
            if (ReadExactly(fd, end, 4, descriptor) && Get(descriptor, 0, 4) == kDescriptorSignature)
                length += 4;
            end = std::min(end + length, directoryStart);
        }
        ranges.push_back({start, end});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].start < ranges[i - 1].end)
            return Refused("members overlap each other, a zip bomb");
    }
    return RangeCheck{true, {}};
}

RangeCheck CheckExtractedRanges(int fd, zip_t* archive) {
    struct stat info {};
    std::vector<CentralEntry> extracted;
    if (fstat(fd, &info) != 0 || !ReadLibzipEntries(archive, extracted))
        return Refused("the zipfile's directory can't be read");
    if (extracted.empty())
        return RangeCheck{true, {}}; // nothing will be extracted
    bool matched = false;
    std::vector<CentralEntry> records;
    for (const DirectoryPlace& place : FindDirectoryPlaces(fd, static_cast<uint64_t>(info.st_size))) {
        if (!ReadSameEntries(fd, place, extracted, records))
            continue;
        // libzip may have read this one: it must pass, whichever of the matching ones it took
        if (RangeCheck check = CheckMemberRanges(fd, place.offset, records); !check.good)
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

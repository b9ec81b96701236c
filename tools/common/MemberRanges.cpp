#include "MemberRanges.h"

#include "EndRecords.h"
#include "Handles.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tools {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr uint64_t kCentralRecordSize = 46;
constexpr uint64_t kLocalRecordSize = 30;

const auto Get = GetLittleEndian;

struct Range {
    uint64_t start;
    uint64_t end; // one past the member's last byte
};

} // namespace

RangeCheck CheckMemberRanges(const std::string& path) {
    RangeCheck check;
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.Valid() || fstat(fd.Get(), &info) != 0) {
        check.problem = "can't read the zipfile";
        return check;
    }
    EndRecords cd;
    std::vector<unsigned char> central;
    // every entry needs a record of its own
    if (!FindEndRecords(fd.Get(), static_cast<uint64_t>(info.st_size), cd) ||
        cd.entries > cd.cdSize / kCentralRecordSize ||
        !ReadExactly(fd.Get(), cd.cdStart, static_cast<size_t>(cd.cdSize), central)) {
        check.problem = "the zipfile's directory can't be read";
        return check;
    }

    std::vector<Range> ranges;
    ranges.reserve(static_cast<size_t>(cd.entries));
    std::vector<unsigned char> local;
    size_t at = 0;
    for (uint64_t i = 0; i < cd.entries; ++i) {
        if (at + kCentralRecordSize > central.size() || Get(central, at, 4) != kCentralSignature) {
            check.problem = "the zipfile's directory is damaged";
            return check;
        }
        const uint64_t flags = Get(central, at + 8, 2);
        uint64_t compressed = Get(central, at + 20, 4);
        const uint64_t declared = Get(central, at + 24, 4);
        const size_t nameLength = Get(central, at + 28, 2), extraLength = Get(central, at + 30, 2),
                     commentLength = Get(central, at + 32, 2);
        uint64_t offset = Get(central, at + 42, 4);
        const size_t extraStart = at + kCentralRecordSize + nameLength;
        const size_t next = extraStart + extraLength + commentLength;
        if (next > central.size()) {
            check.problem = "the zipfile's directory is damaged";
            return check;
        }
        bool zip64 = false;
        for (size_t field = extraStart; field + 4 <= extraStart + extraLength;) {
            const uint64_t id = Get(central, field, 2), length = Get(central, field + 2, 2);
            const size_t fieldEnd = field + 4 + length;
            if (fieldEnd > extraStart + extraLength)
                break;
            if (id == 1) {
                // the values that overflowed their 32-bit fields, in this order
                zip64 = true;
                size_t value = field + 4;
                if (declared == 0xffffffff && value + 8 <= fieldEnd)
                    value += 8;
                if (compressed == 0xffffffff && value + 8 <= fieldEnd) {
                    compressed = Get(central, value, 8);
                    value += 8;
                }
                if (offset == 0xffffffff && value + 8 <= fieldEnd)
                    offset = Get(central, value, 8);
            }
            field = fieldEnd;
        }

        const uint64_t start = cd.base + offset;
        if (offset > cd.cdStart || start > cd.cdStart ||
            !ReadExactly(fd.Get(), start, kLocalRecordSize, local) || Get(local, 0, 4) != kLocalSignature) {
            check.problem = "a member's header is missing";
            return check;
        }
        uint64_t end = start + kLocalRecordSize + Get(local, 26, 2) + Get(local, 28, 2);
        if (compressed > cd.cdStart || end > cd.cdStart - compressed) {
            check.problem = "a member reaches into the zipfile's directory";
            return check;
        }
        end += compressed;
        if (flags & 0x08) {
            // a data descriptor follows: CRC and both sizes, the signature optional
            std::vector<unsigned char> descriptor;
            uint64_t length = zip64 ? 20 : 12;
            if (ReadExactly(fd.Get(), end, 4, descriptor) && Get(descriptor, 0, 4) == kDescriptorSignature)
                length += 4;
            end = std::min(end + length, cd.cdStart);
        }
        ranges.push_back({start, end});
        at = next;
    }

    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].start < ranges[i - 1].end) {
            check.problem = "members overlap each other, a zip bomb";
            return check;
        }
    }
    check.good = true;
    return check;
}

} // namespace tools

#include "MemberRanges.h"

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
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kCentralRecordSize = 46;
constexpr uint64_t kLocalRecordSize = 30;

uint64_t Get(const std::vector<unsigned char>& bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

class Reader {
public:
    Reader(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t Size() const { return size_; }
    // False when the bytes are not all inside the file.
    bool Read(uint64_t offset, uint64_t count, std::vector<unsigned char>& out) const {
        if (offset > size_ || count > size_ - offset)
            return false;
        out.resize(static_cast<size_t>(count));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t got =
                pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

struct CentralDirectory {
    uint64_t start = 0; // where it is in the file
    uint64_t size = 0;
    uint64_t entries = 0;
    uint64_t base = 0; // bytes in front of the zipfile that its offsets do not count
};

bool FindCentralDirectory(const Reader& file, CentralDirectory& cd) {
    const uint64_t searchSize = std::min<uint64_t>(file.Size(), 65535 + kEndRecordSize);
    std::vector<unsigned char> tail;
    if (searchSize < kEndRecordSize || !file.Read(file.Size() - searchSize, searchSize, tail))
        return false;
    int64_t endAt = -1;
    for (int64_t i = static_cast<int64_t>(searchSize - kEndRecordSize); i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        if (Get(tail, at, 4) == kEndSignature && at + kEndRecordSize + Get(tail, at + 20, 2) <= searchSize) {
            endAt = i;
            break;
        }
    }
    if (endAt < 0)
        return false;
    const auto e = static_cast<size_t>(endAt);
    const uint64_t endPos = file.Size() - searchSize + static_cast<uint64_t>(endAt);
    cd.entries = Get(tail, e + 10, 2);
    cd.size = Get(tail, e + 12, 4);
    uint64_t offset = Get(tail, e + 16, 4);
    uint64_t recordsStart = endPos;
    std::vector<unsigned char> locator, record;
    if (endPos >= 20 && file.Read(endPos - 20, 20, locator) && Get(locator, 0, 4) == kZip64LocatorSignature) {
        bool found = false;
        // the locator's offset may count from after bytes in front of the zipfile
        for (uint64_t at : {Get(locator, 8, 8), endPos >= 76 ? endPos - 76 : 0}) {
            if (file.Read(at, 56, record) && Get(record, 0, 4) == kZip64EndSignature) {
                recordsStart = at;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
        cd.entries = Get(record, 32, 8);
        cd.size = Get(record, 40, 8);
        offset = Get(record, 48, 8);
    }
    if (cd.size > recordsStart || recordsStart - cd.size < offset)
        return false;
    cd.start = recordsStart - cd.size;
    cd.base = cd.start - offset;
    // every entry needs a record of its own
    return cd.entries <= cd.size / kCentralRecordSize;
}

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
    const Reader file(fd.Get(), static_cast<uint64_t>(info.st_size));
    CentralDirectory cd;
    std::vector<unsigned char> central;
    if (!FindCentralDirectory(file, cd) || !file.Read(cd.start, cd.size, central)) {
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
        if (offset > cd.start || start > cd.start || !file.Read(start, kLocalRecordSize, local) ||
            Get(local, 0, 4) != kLocalSignature) {
            check.problem = "a member's header is missing";
            return check;
        }
        uint64_t end = start + kLocalRecordSize + Get(local, 26, 2) + Get(local, 28, 2);
        if (compressed > cd.start || end > cd.start - compressed) {
            check.problem = "a member reaches into the zipfile's directory";
            return check;
        }
        end += compressed;
        if (flags & 0x08) {
            // a data descriptor follows: CRC and both sizes, the signature optional
            std::vector<unsigned char> descriptor;
            uint64_t length = zip64 ? 20 : 12;
            if (file.Read(end, 4, descriptor) && Get(descriptor, 0, 4) == kDescriptorSignature)
                length += 4;
            end = std::min(end + length, cd.start);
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

#include "CentralEntries.h"

#include "EndRecords.h"

#include <vector>

namespace tools {

namespace {

constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kCentralRecordSize = 46;
constexpr uint64_t kOverflowed = 0xffffffff;
constexpr uint64_t kZip64Field = 1;

const auto Get = GetLittleEndian;

// The values of the first zip64 field, in their fixed order, for those that overflowed; like libzip,
// later fields of that id are not looked at.
void ApplyZip64Field(const std::vector<unsigned char>& bytes, size_t extraStart, size_t extraEnd,
                     CentralEntry& entry) {
    for (size_t field = extraStart; field + 4 <= extraEnd;) {
        const uint64_t id = Get(bytes, field, 2);
        const size_t fieldEnd = field + 4 + Get(bytes, field + 2, 2);
        if (fieldEnd > extraEnd)
            return;
        if (id == kZip64Field) {
            entry.zip64 = true;
            size_t value = field + 4;
            for (uint64_t* target : {&entry.size, &entry.compressed, &entry.localOffset}) {
                if (*target != kOverflowed)
                    continue;
                if (value + 8 > fieldEnd)
                    return;
                *target = Get(bytes, value, 8);
                value += 8;
            }
            return;
        }
        field = fieldEnd;
    }
}

} // namespace

bool ReadCentralEntry(int fd, uint64_t& at, uint64_t end, CentralEntry& entry) {
    std::vector<unsigned char> fixed, rest;
    if (at > end || end - at < kCentralRecordSize || !ReadExactly(fd, at, kCentralRecordSize, fixed) ||
        Get(fixed, 0, 4) != kCentralSignature)
        return false;
    const size_t nameLength = Get(fixed, 28, 2), extraLength = Get(fixed, 30, 2),
                 commentLength = Get(fixed, 32, 2);
    const uint64_t length = kCentralRecordSize + nameLength + extraLength + commentLength;
    if (end - at < length || !ReadExactly(fd, at + kCentralRecordSize, nameLength + extraLength, rest))
        return false;
    entry = CentralEntry{};
    entry.name.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(nameLength));
    entry.flags = Get(fixed, 8, 2);
    entry.method = Get(fixed, 10, 2);
    entry.crc = Get(fixed, 16, 4);
    entry.compressed = Get(fixed, 20, 4);
    entry.size = Get(fixed, 24, 4);
    entry.localOffset = Get(fixed, 42, 4);
    ApplyZip64Field(rest, nameLength, nameLength + extraLength, entry);
    at += length;
    return true;
}

} // namespace tools

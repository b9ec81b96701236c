// SPDX-License-Identifier: GPL-3.0-or-later
#include "EndRecords.h"

#include "base/ZipLayout.h"

#include <algorithm>
#include <set>
#include <unistd.h>

namespace tools {

namespace {

using ziplayout::kEndRecordSize;
using ziplayout::kEndSignature;
using ziplayout::kZip64EndRecordSize;
using ziplayout::kZip64EndSignature;
using ziplayout::kZip64LocatorSignature;
// Scans the tail of a file for zip end records and works out where the central directory lies.
// FindEndRecords settles on one end record and fills EndRecords; LibzipTakesEndRecords reads the
// same records again for stricter conditions, so it needs the positions found there.
// OneEndSignature and FindDirectoryPlaces scan independently, for files with more than one
// signature. File reads go through ReadExactly, which uses pread and so leaves the descriptor's
// own position alone.
constexpr uint64_t kLocatorSize = ziplayout::kZip64LocatorSize;
constexpr uint64_t kLongestComment = 65535;

} // namespace

uint64_t GetLittleEndian(const std::vector<unsigned char>& bytes, size_t at, int count) {
    return ziplayout::ReadLittleEndian(bytes.data() + at, count);
}

bool ReadExactly(int fd, uint64_t offset, size_t size, std::vector<unsigned char>& out) {
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        // pread may return fewer bytes than asked, so the loop continues from where it stopped.
        // End of file and a read error both give false, and out then has its full size but only
        // partly read content.
        const ssize_t got = pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool FindEndRecords(int fd, uint64_t fileSize, EndRecords& records) {
    const auto Get = GetLittleEndian;
    const uint64_t searchSize = std::min<uint64_t>(fileSize, kLongestComment + kEndRecordSize);
    std::vector<unsigned char> end;
    if (fileSize < kEndRecordSize ||
        !ReadExactly(fd, fileSize - searchSize, static_cast<size_t>(searchSize), end))
        return false;
    int64_t endAt = -1;
    // Going backwards makes the last fitting record win. A signature counts only if its stated
    // comment ends within the file: in a 100-byte file, one at 78 with an empty comment ends at
    // 100 and fits, while a comment of 1 byte would not.
    for (int64_t i = static_cast<int64_t>(searchSize - kEndRecordSize); i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        if (Get(end, at, 4) == kEndSignature && at + kEndRecordSize + Get(end, at + 20, 2) <= searchSize) {
            endAt = i;
            break;
        }
    }
    if (endAt < 0)
        return false;
    const auto e = static_cast<size_t>(endAt);
    records.endPos = fileSize - searchSize + static_cast<uint64_t>(endAt);
    records.entries = Get(end, e + 10, 2);
    records.cdSize = Get(end, e + 12, 4);
    records.cdOffset = Get(end, e + 16, 4);
    uint64_t recordsStart = records.endPos; // where the zip64 end record or the end record begins
    std::vector<unsigned char> locator, record;
    if (records.endPos >= 20 && ReadExactly(fd, records.endPos - 20, 20, locator) &&
        Get(locator, 0, 4) == kZip64LocatorSignature) {
        // the locator's offset may count from after bytes already in front; a record that does
        // not stand before the locator is none (the directory would start past the end record)
        for (uint64_t at : {Get(locator, 8, 8), records.endPos >= 76 ? records.endPos - 76 : 0}) {
            // 76 is the 56-byte zip64 end record plus the 20-byte locator: with endPos 1000 the
            // record may start at 924 at the latest. Testing endPos first keeps the subtraction
            // from wrapping.
            if (records.endPos >= 76 && at <= records.endPos - 76 && ReadExactly(fd, at, 56, record) &&
                Get(record, 0, 4) == kZip64EndSignature) {
                records.zip64 = true;
                records.zip64RecordPos = at;
                break;
            }
        }
        // Once a locator is present its record must be found; there is no return to the 32-bit
        // values, which may be mere overflow markers.
        if (!records.zip64)
            return false;
        records.entries = Get(record, 32, 8);
        records.cdSize = Get(record, 40, 8);
        records.cdOffset = Get(record, 48, 8);
        recordsStart = records.zip64RecordPos;
    }
    if (records.cdSize > recordsStart)
        return false;
    // The directory is taken to end right where the records begin. Records at 5000 and a size of
    // 800 give cdStart 4200; a stated cdOffset of 4000 then gives a base of 200.
    records.cdStart = recordsStart - records.cdSize;
    // An input that already carries bytes in front keeps them; its offsets count from after them.
    if (records.cdStart < records.cdOffset)
        return false;
    records.base = records.cdStart - records.cdOffset;
    return true;
}

bool OneEndSignature(int fd, uint64_t fileSize) {
    const uint64_t searchSize = std::min<uint64_t>(fileSize, kLongestComment + kEndRecordSize + kLocatorSize);
    std::vector<unsigned char> end;
    if (!ReadExactly(fd, fileSize - searchSize, static_cast<size_t>(searchSize), end))
        return false;
    int found = 0;
    // Every byte offset is tried, so a signature inside a comment counts too. The second match
    // ends the scan, as it already settles the answer.
    for (size_t at = 0; at + 4 <= end.size() && found < 2; ++at)
        found += GetLittleEndian(end, at, 4) == kEndSignature ? 1 : 0;
    return found == 1;
}

bool LibzipTakesEndRecords(int fd, const EndRecords& records) {
    const auto Get = GetLittleEndian;
    std::vector<unsigned char> end, locator, record;
    // Bytes 4 to 7 hold two 2-byte disk numbers, tested together for zero; 8 and 10 are the entry
    // counts for this disk and for all.
    if (!ReadExactly(fd, records.endPos, kEndRecordSize, end) || Get(end, 4, 4) != 0 ||
        Get(end, 8, 2) != Get(end, 10, 2))
        return false;
    if (!records.zip64)
        return true;
    // Subtracting kLocatorSize can't wrap, because FindEndRecords sets zip64 only when endPos is
    // at least 76. The entry count is compared with a quotient, since multiplying a 64-bit count
    // from the file could overflow.
    return ReadExactly(fd, records.endPos - kLocatorSize, kLocatorSize, locator) && Get(locator, 4, 4) == 0 &&
           Get(locator, 8, 8) == records.zip64RecordPos &&
           ReadExactly(fd, records.zip64RecordPos, kZip64EndRecordSize, record) && Get(record, 16, 4) == 0 &&
           Get(record, 20, 4) == 0 && Get(record, 24, 8) == Get(record, 32, 8) &&
           records.entries <= records.cdSize / ziplayout::kCentralHeaderSize;
}

std::vector<DirectoryPlace> FindDirectoryPlaces(int fd, uint64_t fileSize) {
    const auto Get = GetLittleEndian;
    std::vector<DirectoryPlace> places;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    const auto Add = [&](uint64_t offset, uint64_t size) {
        // size is compared with what remains after offset because offset + size could overflow.
        // The set is asked last, so only places inside the file are remembered.
        if (offset <= fileSize && size <= fileSize - offset && seen.emplace(offset, size).second)
            places.push_back({offset, size});
    };
    const uint64_t searchSize = std::min<uint64_t>(fileSize, kLongestComment + kEndRecordSize + kLocatorSize);
    const uint64_t searchStart = fileSize - searchSize;
    std::vector<unsigned char> end, record;
    if (searchSize < kEndRecordSize || !ReadExactly(fd, searchStart, static_cast<size_t>(searchSize), end))
        return places;
    for (size_t at = 0; at + kEndRecordSize <= end.size(); ++at) {
        if (Get(end, at, 4) != kEndSignature)
            continue;
        Add(Get(end, at + 16, 4), Get(end, at + 12, 4));
        if (at < kLocatorSize || Get(end, at - kLocatorSize, 4) != kZip64LocatorSignature)
            continue;
        // the zip64 end record where the locator says, or right in front of the locator
        const uint64_t locatorPos = searchStart + at - kLocatorSize;
        // With locatorPos below kZip64EndRecordSize the second position wraps, but the first test
        // in the loop then rejects it before anything is read.
        for (const uint64_t recordPos :
             {Get(end, at - kLocatorSize + 8, 8), locatorPos - kZip64EndRecordSize}) {
            if (locatorPos >= kZip64EndRecordSize && recordPos <= locatorPos - kZip64EndRecordSize &&
                ReadExactly(fd, recordPos, kZip64EndRecordSize, record) &&
                Get(record, 0, 4) == kZip64EndSignature)
                Add(Get(record, 48, 8), Get(record, 40, 8));
        }
    }
    return places;
}

} // namespace tools

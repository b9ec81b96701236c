// SPDX-License-Identifier: GPL-3.0-or-later
#include "SfxWriter.h"

#include "EndRecords.h"
#include "Handles.h"
#include "OutputWrites.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using ziplayout::kCentralSignature;

const auto Get = tools::GetLittleEndian;

// Stores the lowest `bytes` bytes of `value`, least significant first, so 0x12345678 over 4 bytes
// becomes 78 56 34 12. It neither grows `b` nor checks `at`, so the caller must know that the
// field lies inside the buffer.
void Put(std::vector<unsigned char>& b, size_t at, int bytes, uint64_t value) {
    for (int i = 0; i < bytes; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

// Moves the local-header offset of each central-directory entry in `tail` (which starts with the
// central directory, `size` bytes) by `shift`; false when an entry is malformed or an offset no longer
// fits. Every record counts, not only as many as the end record states: libzip reads on while
// directory bytes remain.
bool ShiftCentralDirectory(std::vector<unsigned char>& tail, uint64_t size, uint64_t shift) {
    size_t at = 0;
    while (at < size) {
        if (at + ziplayout::kCentralHeaderSize > size || Get(tail, at, 4) != kCentralSignature)
            return false;
        const size_t nameLength = Get(tail, at + 28, 2), extraLength = Get(tail, at + 30, 2),
                     commentLength = Get(tail, at + 32, 2);
        const uint64_t offset = Get(tail, at + 42, 4);
        // All ones in the 32-bit field marks an offset kept elsewhere, so the marker stays as it
        // is and only the 64-bit value is shifted.
        if (offset == 0xffffffff) {
            // the real offset sits in the zip64 extra field, after the sizes that overflowed too
            size_t extra = at + ziplayout::kCentralHeaderSize + nameLength;
            const size_t extraEnd = extra + extraLength;
            bool found = false;
            while (extra + 4 <= extraEnd && extraEnd <= size) {
                const uint64_t id = Get(tail, extra, 2), length = Get(tail, extra + 2, 2);
                if (id == 1) {
                    size_t field = extra + 4;
                    // The zip64 field holds only the values whose 32-bit field is all ones,
                    // uncompressed size first, then compressed size, then offset. With both sizes
                    // overflowed the offset starts at extra + 20 and the field needs a length of
                    // at least 24; with neither it starts at extra + 4.
                    if (Get(tail, at + 24, 4) == 0xffffffff)
                        field += 8;
                    if (Get(tail, at + 20, 4) == 0xffffffff)
                        field += 8;
                    if (field + 8 > extra + 4 + length || extra + 4 + length > extraEnd)
                        return false;
                    Put(tail, field, 8, Get(tail, field, 8) + shift);
                    found = true;
                    break;
                }
                extra += 4 + length;
            }
            if (!found)
                return false;
        } else {
            // The sum must stay below 0xffffffff, not just fit in 32 bits, because that value
            // itself would be read as the zip64 marker.
            if (offset + shift >= 0xffffffff)
                return false;
            Put(tail, at + 42, 4, offset + shift);
        }
        at += ziplayout::kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
    return true;
}

} // namespace

// The output is the stub, the zipfile's bytes up to its central directory, then the patched tail.
// All offsets are patched in memory before the output is created, so a zipfile refused on the way
// leaves no file behind.
SfxResult WriteSelfExtractor(const std::string& stubPath, const std::string& zipPath,
                             const std::string& outPath) {
    const tools::UniqueFd zipFd(open(zipPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!zipFd.Valid())
        return SfxResult::CantRead;
    const int zip = zipFd.Get();
    struct stat zipInfo {};
    fstat(zip, &zipInfo);
    const uint64_t zipSize = static_cast<uint64_t>(zipInfo.st_size);

    tools::EndRecords records;
    if (!tools::FindEndRecords(zip, zipSize, records))
        return SfxResult::NotAZipfile;
    const uint64_t endPos = records.endPos, zip64RecordPos = records.zip64RecordPos;
    const uint64_t cdSize = records.cdSize, cdOffset = records.cdOffset;
    const uint64_t cdStart = records.cdStart, base = records.base;
    const bool zip64 = records.zip64;

    const tools::UniqueFd stubFd(open(stubPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!stubFd.Valid())
        return SfxResult::CantRead;
    const int stub = stubFd.Get();
    struct stat stubInfo {};
    fstat(stub, &stubInfo);
    // The new directory offset is cdOffset + shift, while the directory lands at stubSize +
    // cdStart; these agree as long as cdOffset + base equals cdStart. With a stub of 50000 bytes,
    // base 0 and cdOffset 1000, both are 51000.
    const uint64_t shift = static_cast<uint64_t>(stubInfo.st_size) + base;

    std::vector<unsigned char> tail;
    if (!tools::ReadExactly(zip, cdStart, static_cast<size_t>(zipSize - cdStart), tail) ||
        !ShiftCentralDirectory(tail, cdSize, shift)) {
        return SfxResult::TooLarge;
    }
    const size_t endInTail = static_cast<size_t>(endPos - cdStart);
    if (zip64) {
        const size_t record = static_cast<size_t>(zip64RecordPos - cdStart);
        Put(tail, record + 48, 8, cdOffset + shift);
        // The zip64 locator takes up the 20 bytes before the end record, and its field at 8 points
        // to the zip64 end record, which moves by the same distance.
        Put(tail, endInTail - 20 + 8, 8, Get(tail, endInTail - 20 + 8, 8) + shift);
    }
    if (Get(tail, endInTail + 16, 4) != 0xffffffff) {
        if (cdOffset + shift >= 0xffffffff) {
            return SfxResult::TooLarge;
        }
        Put(tail, endInTail + 16, 4, cdOffset + shift);
    }

    // O_EXCL makes an existing file an error instead of overwriting it, which also means the
    // unlink below removes only a file created here. The mode lets the owner run the result.
    tools::UniqueFd out(open(outPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700));
    if (!out.Valid()) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        return full ? SfxResult::DiskFull : SfxResult::WriteFailed;
    }
    const auto stubSize = static_cast<uint64_t>(stubInfo.st_size);
    const bool good = tools::CopyRangeAt(stub, 0, out.Get(), 0, stubSize) &&
                      tools::CopyRangeAt(zip, 0, out.Get(), stubSize, cdStart) &&
                      tools::WriteAllAt(out.Get(), tail.data(), tail.size(), stubSize + cdStart);
    // errno is examined before Close, which may change it.
    const bool full = !good && (errno == ENOSPC || errno == EDQUOT);
    const bool closed = out.Close() == 0;
    if (!good || !closed) {
        unlink(outPath.c_str());
        return full || errno == ENOSPC ? SfxResult::DiskFull : SfxResult::WriteFailed;
    }
    return SfxResult::Ok;
}

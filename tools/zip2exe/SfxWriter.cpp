#include "SfxWriter.h"

#include "Handles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;

uint64_t Get(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | b[at + static_cast<size_t>(i)];
    return value;
}

void Put(std::vector<unsigned char>& b, size_t at, int bytes, uint64_t value) {
    for (int i = 0; i < bytes; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

bool ReadAt(int fd, uint64_t offset, size_t size, std::vector<unsigned char>& out) {
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        ssize_t got = pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

struct Output {
    tools::UniqueFd fd;
    bool full = false;
    bool Write(const unsigned char* data, size_t size) {
        while (size > 0) {
            ssize_t done = write(fd.Get(), data, size);
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0) {
                full = errno == ENOSPC || errno == EDQUOT;
                return false;
            }
            data += done;
            size -= static_cast<size_t>(done);
        }
        return true;
    }
    bool Copy(int from, uint64_t offset, uint64_t size) {
        std::vector<unsigned char> buffer(1 << 20);
        while (size > 0) {
            const size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, buffer.size()));
            ssize_t got = pread(from, buffer.data(), chunk, static_cast<off_t>(offset));
            if (got <= 0 || !Write(buffer.data(), static_cast<size_t>(got)))
                return false;
            offset += static_cast<uint64_t>(got);
            size -= static_cast<uint64_t>(got);
        }
        return true;
    }
};

// Moves the local-header offset of each central-directory entry in `tail` (which starts with the
// central directory) by `shift`; false when an entry is malformed or an offset no longer fits.
bool ShiftCentralDirectory(std::vector<unsigned char>& tail, uint64_t size, uint64_t entries,
                           uint64_t shift) {
    size_t at = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        if (at + 46 > size || Get(tail, at, 4) != kCentralSignature)
            return false;
        const size_t nameLength = Get(tail, at + 28, 2), extraLength = Get(tail, at + 30, 2),
                     commentLength = Get(tail, at + 32, 2);
        const uint64_t offset = Get(tail, at + 42, 4);
        if (offset == 0xffffffff) {
            // the real offset sits in the zip64 extra field, after the sizes that overflowed too
            size_t extra = at + 46 + nameLength;
            const size_t extraEnd = extra + extraLength;
            bool found = false;
            while (extra + 4 <= extraEnd && extraEnd <= size) {
                const uint64_t id = Get(tail, extra, 2), length = Get(tail, extra + 2, 2);
                if (id == 1) {
                    size_t field = extra + 4;
                    if (Get(tail, at + 24, 4) == 0xffffffff)
                        field += 8;
                    if (Get(tail, at + 20, 4) == 0xffffffff)
                        field += 8;
                    if (field + 8 > extra + 4 + length)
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
            if (offset + shift >= 0xffffffff)
                return false;
            Put(tail, at + 42, 4, offset + shift);
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

} // namespace

SfxResult WriteSelfExtractor(const std::string& stubPath, const std::string& zipPath,
                             const std::string& outPath) {
    const tools::UniqueFd zipFd(open(zipPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!zipFd.Valid())
        return SfxResult::CantRead;
    const int zip = zipFd.Get();
    struct stat zipInfo {};
    fstat(zip, &zipInfo);
    const uint64_t zipSize = static_cast<uint64_t>(zipInfo.st_size);

    // The end record is in the last 64 KiB + 22 bytes (its comment is at most 65,535 bytes).
    const uint64_t searchSize = std::min<uint64_t>(zipSize, 65535 + 22);
    std::vector<unsigned char> end;
    if (zipSize < 22 || !ReadAt(zip, zipSize - searchSize, static_cast<size_t>(searchSize), end)) {
        return SfxResult::NotAZipfile;
    }
    int64_t endAt = -1;
    for (int64_t i = static_cast<int64_t>(searchSize) - 22; i >= 0; --i) {
        if (Get(end, static_cast<size_t>(i), 4) == kEndSignature &&
            static_cast<uint64_t>(i) + 22 + Get(end, static_cast<size_t>(i) + 20, 2) <= searchSize) {
            endAt = i;
            break;
        }
    }
    if (endAt < 0) {
        return SfxResult::NotAZipfile;
    }
    const uint64_t endPos = zipSize - searchSize + static_cast<uint64_t>(endAt);
    const size_t e = static_cast<size_t>(endAt);
    uint64_t entries = Get(end, e + 10, 2), cdSize = Get(end, e + 12, 4), cdOffset = Get(end, e + 16, 4);
    uint64_t recordsStart = endPos; // where the zip64 end record or the end record begins
    uint64_t zip64RecordPos = 0;    // where the zip64 end record really is in the file
    bool zip64 = false;
    if (endPos >= 20) {
        std::vector<unsigned char> locator;
        if (ReadAt(zip, endPos - 20, 20, locator) && Get(locator, 0, 4) == kZip64LocatorSignature) {
            std::vector<unsigned char> record;
            // the locator's offset may count from after bytes already in front
            for (uint64_t at : {Get(locator, 8, 8), endPos >= 76 ? endPos - 76 : 0}) {
                if (ReadAt(zip, at, 56, record) && Get(record, 0, 4) == kZip64EndSignature) {
                    zip64 = true;
                    zip64RecordPos = at;
                    break;
                }
            }
            if (!zip64) {
                return SfxResult::NotAZipfile;
            }
            entries = Get(record, 32, 8);
            cdSize = Get(record, 40, 8);
            cdOffset = Get(record, 48, 8);
            recordsStart = zip64RecordPos;
        }
    }
    if (cdSize > recordsStart) {
        return SfxResult::NotAZipfile;
    }
    const uint64_t cdStart = recordsStart - cdSize;
    // An input that already carries bytes in front keeps them; its offsets count from after them.
    if (cdStart < cdOffset) {
        return SfxResult::NotAZipfile;
    }
    const uint64_t base = cdStart - cdOffset;

    const tools::UniqueFd stubFd(open(stubPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!stubFd.Valid())
        return SfxResult::CantRead;
    const int stub = stubFd.Get();
    struct stat stubInfo {};
    fstat(stub, &stubInfo);
    const uint64_t shift = static_cast<uint64_t>(stubInfo.st_size) + base;

    std::vector<unsigned char> tail;
    if (!ReadAt(zip, cdStart, static_cast<size_t>(zipSize - cdStart), tail) ||
        !ShiftCentralDirectory(tail, cdSize, entries, shift)) {
        return SfxResult::TooLarge;
    }
    const size_t endInTail = static_cast<size_t>(endPos - cdStart);
    if (zip64) {
        const size_t record = static_cast<size_t>(zip64RecordPos - cdStart);
        Put(tail, record + 48, 8, cdOffset + shift);
        Put(tail, endInTail - 20 + 8, 8, Get(tail, endInTail - 20 + 8, 8) + shift);
    }
    if (Get(tail, endInTail + 16, 4) != 0xffffffff) {
        if (cdOffset + shift >= 0xffffffff) {
            return SfxResult::TooLarge;
        }
        Put(tail, endInTail + 16, 4, cdOffset + shift);
    }

    Output out{tools::UniqueFd(open(outPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700))};
    if (!out.fd.Valid()) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        return full ? SfxResult::DiskFull : SfxResult::WriteFailed;
    }
    const bool good = out.Copy(stub, 0, static_cast<uint64_t>(stubInfo.st_size)) &&
                      out.Copy(zip, 0, cdStart) && out.Write(tail.data(), tail.size());
    const bool closed = out.fd.Close() == 0;
    if (!good || !closed) {
        unlink(outPath.c_str());
        return out.full || errno == ENOSPC ? SfxResult::DiskFull : SfxResult::WriteFailed;
    }
    return SfxResult::Ok;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SfxWriter.h"

#include "EndRecords.h"
#include "Handles.h"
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

void Put(std::vector<unsigned char>& b, size_t at, int bytes, uint64_t value) {
    for (int i = 0; i < bytes; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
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
        if (offset == 0xffffffff) {
            // the real offset sits in the zip64 extra field, after the sizes that overflowed too
            size_t extra = at + ziplayout::kCentralHeaderSize + nameLength;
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
            if (offset + shift >= 0xffffffff)
                return false;
            Put(tail, at + 42, 4, offset + shift);
        }
        at += ziplayout::kCentralHeaderSize + nameLength + extraLength + commentLength;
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveredZip.h"

#include "Console.h"
#include "EndRecords.h"
#include "UnzipExit.h"
#include "ZipView.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

using ziplayout::kCentralSignature;
constexpr uint64_t kMax32 = ziplayout::kNoSize;
constexpr uint64_t kMax16 = 0xFFFFu;
constexpr uint16_t kMadeOnUnix = 3 << 8; // attributes 0: the extractor's default permissions
constexpr uint16_t kZip64Version = 45;

constexpr auto Put = PutLittleEndian;

// The central directory and end records of `members`, the directory starting at `cdOffset`.
std::vector<unsigned char> DirectoryFor(const std::vector<const FoundMember*>& members, uint64_t cdOffset) {
    std::vector<unsigned char> out;
    for (const FoundMember* m : members) {
        std::vector<unsigned char> zip64;
        auto field = [&](uint64_t value) -> uint64_t {
            if (value < kMax32)
                return value;
            Put(zip64, value, 8);
            return kMax32;
        };
        // in the order the zip64 field holds them
        const uint64_t uncompressed = field(m->uncompressedSize);
        const uint64_t compressed = field(m->compressedSize);
        const uint64_t offset = field(m->header);
        std::vector<unsigned char> extra;
        if (!zip64.empty()) {
            Put(extra, 1, 2);
            Put(extra, zip64.size(), 2);
            extra.insert(extra.end(), zip64.begin(), zip64.end());
        }
        const uint16_t needed = zip64.empty() ? m->versionNeeded : std::max(m->versionNeeded, kZip64Version);
        Put(out, kCentralSignature, 4);
        Put(out, kMadeOnUnix | std::min<uint16_t>(needed, 63), 2);
        Put(out, needed, 2);
        Put(out, m->flags, 2);
        Put(out, m->method, 2);
        Put(out, m->time, 2);
        Put(out, m->date, 2);
        Put(out, m->crc, 4);
        Put(out, compressed, 4);
        Put(out, uncompressed, 4);
        Put(out, m->name.size(), 2);
        Put(out, extra.size(), 2);
        Put(out, 0, 2); // comment
        Put(out, 0, 2); // disk
        Put(out, 0, 2); // internal attributes
        Put(out, 0, 4); // external attributes
        Put(out, offset, 4);
        out.insert(out.end(), m->name.begin(), m->name.end());
        out.insert(out.end(), extra.begin(), extra.end());
    }
    const uint64_t cdSize = out.size();
    const uint64_t count = members.size();
    AppendEndRecords(out, count, cdSize, cdOffset, count >= kMax16 || cdSize >= kMax32 || cdOffset >= kMax32);
    return out;
}

// A name marked UTF-8 as libzip accepts it, which refuses a whole directory for one entry that is not:
// printable ASCII, tab, CR and LF, and well-formed multibyte sequences; no other control character.
bool LibzipTakesUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t follow = 0;
        if ((c >= 32 && c < 128) || c == '\r' || c == '\n' || c == '\t')
            follow = 0;
        else if ((c & 0xE0) == 0xC0)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if ((c & 0xF8) == 0xF0)
            follow = 3;
        else
            return false;
        if (i + follow >= bytes.size())
            return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

// Whether libzip can take the member into a directory: a name marked UTF-8 must be so, and
// AES-encrypted data needs the extra field that the scan does not carry over.
bool Offerable(const FoundMember& member) {
    constexpr uint16_t kMethodAes = 99;
    return member.method != kMethodAes &&
           (!(member.flags & ziplayout::kFlagUtf8) || LibzipTakesUtf8(member.name));
}

} // namespace

bool OpenRecovered(const std::string& path, uint64_t start, RecoveredZip& out) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.Valid() || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    const ScanResult scan = ScanLocalHeaders(fd.Get(), fileSize, start);
    if (scan.members.empty())
        return false;

    std::vector<const FoundMember*> whole;
    uint64_t prefix = start;
    for (const FoundMember& member : scan.members) {
        if (member.complete && Offerable(member)) {
            whole.push_back(&member);
            prefix = member.end;
        } else {
            out.lostNames.push_back(member.name);
        }
    }
    out.found = scan.members.size();
    // Cut: a member runs past the end, or no end record follows the last member (one inside a
    // member's data is that member's own).
    EndRecords records;
    out.cut = !scan.members.back().complete || !FindEndRecords(fd.Get(), fileSize, records) ||
              records.endPos < scan.stoppedAt;

    out.archive = OpenZipView(std::move(fd), prefix, DirectoryFor(whole, prefix));
    if (!out.archive)
        return false;
    return true;
}

size_t LostWanted(const RecoveredZip& recovered, const std::function<bool(const char* name)>& wanted) {
    return static_cast<size_t>(
        std::count_if(recovered.lostNames.begin(), recovered.lostNames.end(),
                      [&](const std::string& name) { return !wanted || wanted(name.c_str()); }));
}

uint64_t ProgramExtent(const std::string& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<unsigned char> header, entry;
    // 64-bit little-endian ELF only: the stub is built for this machine
    constexpr unsigned char kElfMagic[4] = {0x7f, 'E', 'L', 'F'};
    if (!fd.Valid() || !ReadExactly(fd.Get(), 0, 64, header) ||
        std::memcmp(header.data(), kElfMagic, 4) != 0 || header[4] != 2 || header[5] != 1)
        return 0;
    const uint64_t programHeaders = GetLittleEndian(header, 0x20, 8);
    const uint64_t sectionHeaders = GetLittleEndian(header, 0x28, 8);
    const uint64_t programEntry = GetLittleEndian(header, 0x36, 2);
    const uint64_t programCount = GetLittleEndian(header, 0x38, 2);
    const uint64_t sectionEntry = GetLittleEndian(header, 0x3A, 2);
    const uint64_t sectionCount = GetLittleEndian(header, 0x3C, 2);
    uint64_t extent = std::max<uint64_t>(64, sectionHeaders + sectionEntry * sectionCount);
    extent = std::max(extent, programHeaders + programEntry * programCount);
    for (uint64_t i = 0; i < programCount && programEntry >= 0x28; ++i) {
        if (!ReadExactly(fd.Get(), programHeaders + i * programEntry, 0x28, entry))
            return 0;
        extent = std::max(extent, GetLittleEndian(entry, 0x08, 8) + GetLittleEndian(entry, 0x20, 8));
    }
    return extent;
}

int EndRecovery(const RecoveredZip& recovered, size_t wanted, size_t extracted, int extractResult) {
    using namespace unzip_exit;
    ReportError(std::to_string(extracted) + " of " + std::to_string(wanted) + " members recovered");
    if (extractResult == kDiskFull || extractResult == kInterrupted)
        return extractResult;
    return recovered.cut ? kUnexpectedEnd : kZipError;
}

} // namespace tools

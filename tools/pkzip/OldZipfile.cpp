// SPDX-License-Identifier: GPL-3.0-or-later
#include "OldZipfile.h"

#include "CentralRecord.h"
#include "EndRecords.h"
#include "base/ZipLayout.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

using namespace ziplayout;

// Checks an existing zipfile's end records and central directory, indexes its members and works
// out which of its bytes an updated copy keeps. Read validates the end records and hands over to
// Walk, which tests each record and, when asked to, fills the member, hash and offset tables.
// Find, Replace and KeptRanges need those tables. KeptRanges must come after the last Replace and
// before Moved, since it builds the table of removed bytes that Moved looks up. ForEachRecord
// reads the directory from the descriptor again, as the records themselves are not kept.
constexpr size_t kChunk = 1 << 20;
constexpr uint16_t kZip64Field = 1;
constexpr uint64_t kAesMethod = 99;
constexpr uint64_t kNoCount = 0xffff;

// Walk hashes the stored bytes and Find the wanted name through this one function, so equal names
// meet; the value only has to hold within one process.
size_t HashOf(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(const unsigned char* bytes, size_t length) {
    for (size_t i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        size_t extra = 0;
        uint32_t min = 0, code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xe0) == 0xc0) {
            extra = 1, min = 0x80, code = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2, min = 0x800, code = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3, min = 0x10000, code = lead & 0x07;
        } else {
            return false;
        }
        // The lead byte and its `extra` followers must all fit: with 2 bytes left, a lead that
        // wants 2 more is refused before anything past the end is read.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3f);
        }
        // `min` catches overlong forms: C0 80 decodes to 0, below 0x80, and is refused, while E2
        // 82 AC gives 0x20AC, above 0x800, and passes.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

// Whether libzip reads the record as it stands, and as this walk does: every extra field whole and
// the fields filling the extra area, a zip64 field of exactly the values the record leaves to it,
// names and comments marked UTF-8 that are, no NUL in the name, one disk, no AES.
bool RecordIsPlain(const unsigned char* record) {
    const uint64_t flags = Read16(record + 8);
    const size_t nameLength = Read16(record + 28), extraLength = Read16(record + 30),
                 commentLength = Read16(record + 32);
    const unsigned char* name = record + kCentralHeaderSize;
    if (Read16(record + 10) == kAesMethod || Read16(record + 34) != 0 ||
        std::memchr(name, 0, nameLength) != nullptr)
        return false;
    if ((flags & kFlagUtf8) &&
        (!IsUtf8(name, nameLength) || !IsUtf8(name + nameLength + extraLength, commentLength)))
        return false;
    size_t zip64Length = 0;
    bool zip64 = false;
    const unsigned char* extra = name + nameLength;
    size_t field = 0;
    // Each field is a 2-byte id, a 2-byte length and its data. Only the first zip64 field is
    // measured, and trailing bytes too few for a field header leave `field` short of
    // `extraLength`, which refuses the record.
    while (field + 4 <= extraLength) {
        const size_t length = Read16(extra + field + 2);
        if (field + 4 + length > extraLength)
            return false;
        if (Read16(extra + field) == kZip64Field && !zip64) {
            zip64 = true;
            zip64Length = length;
        }
        field += 4 + length;
    }
    if (field != extraLength)
        return false;
    // The two sizes and the local header offset each move to the zip64 field as 8 bytes when their
    // 32-bit slot holds kNoSize. With both sizes moved and the offset in place, the field must be
    // exactly 16 bytes long.
    size_t wanted = 0;
    for (const size_t at : {size_t{20}, size_t{24}, size_t{42}})
        wanted += Read32(record + at) == kNoSize ? 8 : 0;
    if (wanted > 0 && (!zip64 || zip64Length != wanted))
        return false;
    return central_record::Offset(record) <= static_cast<uint64_t>(INT64_MAX);
}

// The directory read a chunk at a time: a record is always whole in memory when it is looked at.
class DirectoryReader {
public:
    DirectoryReader(int fd, uint64_t start, uint64_t end) : fd_(fd), at_(start), end_(end) {}

    // The next record (its length in `length`), or nullptr at the directory's end or when what stands
    // there is no whole record (`broken` then).
    const unsigned char* Next(size_t& length, bool& broken) {
        broken = false;
        if (at_ == end_)
            return nullptr;
        // The fixed part is fetched first because it tells the full length. The second Bytes call
        // may refill the chunk and leave `fixed` dangling, so only `record` is used after it.
        const unsigned char* fixed = Bytes(kCentralHeaderSize);
        if (!fixed || Read32(fixed) != kCentralSignature) {
            broken = true;
            return nullptr;
        }
        length = central_record::Length(fixed);
        const unsigned char* record = Bytes(length);
        if (!record) {
            broken = true;
            return nullptr;
        }
        // at_ moves on to the following record, so the start of this one is saved for Position().
        position_ = at_;
        at_ += length;
        return record;
    }
    uint64_t Position() const { return position_; } // of the record last returned

private:
    // `count` bytes from at_, read now when the chunk does not hold them
    const unsigned char* Bytes(size_t count) {
        // at_ never passes end_, so the subtraction can't wrap, and a length that runs beyond the
        // directory is refused before any read.
        if (count > end_ - at_)
            return nullptr;
        // A record that straddles the chunk's end starts a new chunk at its own first byte. With a
        // chunk covering 0 to 1048576, a 60-byte record at 1048550 is read again from 1048550.
        // Pointers handed out earlier are invalid after that.
        if (at_ < chunkAt_ || at_ + count > chunkAt_ + chunk_.size()) {
            const auto want = static_cast<size_t>(std::min<uint64_t>(std::max(kChunk, count), end_ - at_));
            if (!tools::ReadExactly(fd_, at_, want, chunk_))
                return nullptr;
            chunkAt_ = at_;
        }
        return chunk_.data() + (at_ - chunkAt_);
    }

    int fd_;
    uint64_t at_;
    uint64_t end_;
    uint64_t position_ = 0;
    std::vector<unsigned char> chunk_;
    uint64_t chunkAt_ = 0;
};

} // namespace

// After a false return some fields may already be set, so nothing of the object should be used
// then.
bool OldZipfile::Read(const std::string& path, const struct stat& found, bool keepMembers) {
    fd_.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // The path is opened afresh here, so device and inode are compared with what was found
    // earlier: a file renamed over it in between is refused.
    if (!fd_.Valid() || fstat(fd_.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_dev != found.st_dev || info.st_ino != found.st_ino)
        return false;
    size_ = static_cast<uint64_t>(info.st_size);
    mode_ = info.st_mode & 0777;
    tools::EndRecords records;
    if (!tools::FindEndRecords(fd_.Get(), size_, records) || records.base != 0)
        return false;

    // one end record only: libzip takes the first it can read, this walk the last
    if (!tools::OneEndSignature(fd_.Get(), size_) || !tools::LibzipTakesEndRecords(fd_.Get(), records))
        return false;

    std::vector<unsigned char> end;
    if (!tools::ReadExactly(fd_.Get(), records.endPos, kEndRecordSize, end))
        return false;
    const uint64_t commentLength = Read16(end.data() + kEndCommentLength);
    // The comment has to end exactly at the end of the file; trailing bytes or a cut-off comment
    // refuse it.
    if (records.endPos + kEndRecordSize + commentLength != size_)
        return false;
    std::vector<unsigned char> comment;
    if (!tools::ReadExactly(fd_.Get(), records.endPos + kEndRecordSize, static_cast<size_t>(commentLength),
                            comment))
        return false;
    comment_.assign(comment.begin(), comment.end());
    if (records.zip64) {
        std::vector<unsigned char> locator, record;
        if (!tools::ReadExactly(fd_.Get(), records.endPos - kZip64LocatorSize, kZip64LocatorSize, locator) ||
            !tools::ReadExactly(fd_.Get(), records.zip64RecordPos, kZip64EndRecordSize, record))
            return false;
        // One disk in total, and the zip64 record, its locator and the end record back to back.
        // The record's own size field leaves out its first 12 bytes, so equality also means that
        // no extra data follows its fixed part.
        if (Read32(locator.data() + 16) != 1 ||
            records.zip64RecordPos + kZip64EndRecordSize + kZip64LocatorSize != records.endPos ||
            Read64(record.data() + 4) != kZip64EndRecordSize - 12)
            return false;
        // the plain record's fields say what the zip64 one does, or that it holds them
        const uint64_t count = Read16(end.data() + 10), size = Read32(end.data() + 12),
                       offset = Read32(end.data() + 16);
        if ((count != kNoCount && count != records.entries) || (size != kNoSize && size != records.cdSize) ||
            (offset != kNoSize && offset != records.cdOffset))
            return false;
    }
    entries_ = records.entries;
    cdStart_ = records.cdStart;
    cdSize_ = records.cdSize;
    // Every record takes at least the fixed header, which bounds the count: a 460-byte directory
    // holds at most 10 records of 46 bytes. Walk reserves memory by this count, so it is checked
    // first.
    if (entries_ > cdSize_ / kCentralHeaderSize)
        return false;
    return Walk(keepMembers);
}

bool OldZipfile::Walk(bool keepMembers) {
    if (keepMembers) {
        members_.reserve(entries_);
        byHash_.reserve(entries_);
    }
    DirectoryReader reader(fd_.Get(), cdStart_, cdStart_ + cdSize_);
    uint64_t count = 0;
    size_t length = 0;
    bool broken = false;
    while (const unsigned char* record = reader.Next(length, broken)) {
        if (++count > entries_ || !RecordIsPlain(record))
            return false;
        const uint64_t offset = central_record::Offset(record);
        // A whole local header must fit before the directory. The first test keeps the subtraction
        // in the second from wrapping.
        if (offset >= cdStart_ || cdStart_ - offset < kLocalHeaderSize)
            return false;
        if (keepMembers) {
            members_.push_back({offset, reader.Position()});
            const std::string_view name(reinterpret_cast<const char*>(record + kCentralHeaderSize),
                                        Read16(record + 28));
            // The index is narrowed to 32 bits here; a directory with more records than that is
            // refused after the loop, so a truncated index is never used.
            byHash_.emplace_back(HashOf(name), static_cast<uint32_t>(count - 1));
        }
    }
    if (broken || count != entries_ || count > UINT32_MAX)
        return false;
    if (!keepMembers)
        return true;
    // Pairs sort by hash and then by index, so among members with the same name the earliest comes
    // first, which is the one Find returns.
    std::sort(byHash_.begin(), byHash_.end());
    offsets_.reserve(members_.size());
    for (const Member& member : members_)
        offsets_.push_back(member.localOffset);
    std::sort(offsets_.begin(), offsets_.end());
    // two records that share their bytes can't have one of them left out
    if (std::adjacent_find(offsets_.begin(), offsets_.end()) != offsets_.end())
        return false;
    return true;
}

int64_t OldZipfile::Find(const std::string& name) const {
    const size_t hash = HashOf(name);
    // Index 0 makes this the smallest pair with the hash, so the search lands on the first
    // candidate.
    auto at = std::lower_bound(byHash_.begin(), byHash_.end(), std::make_pair(hash, uint32_t{0}));
    std::vector<unsigned char> record;
    for (; at != byHash_.end() && at->first == hash; ++at) {
        const uint64_t recordAt = members_[at->second].recordAt;
        // Different names can share a hash, so the stored name is read back from the central
        // record and compared. Lengths are compared first, so that a name which merely begins with
        // the wanted one doesn't match.
        if (tools::ReadExactly(fd_.Get(), recordAt, kCentralHeaderSize + name.size(), record) &&
            Read16(record.data() + 28) == name.size() &&
            std::memcmp(record.data() + kCentralHeaderSize, name.data(), name.size()) == 0)
            return at->second;
    }
    return -1;
}

void OldZipfile::Replace(uint64_t index) {
    // The flags are allocated at the first replacement; while the vector is empty, Replaced
    // answers false and KeptRanges keeps everything before the directory.
    if (replaced_.empty())
        replaced_.assign(members_.size(), false);
    replaced_[index] = true;
}

std::vector<std::pair<uint64_t, uint64_t>> OldZipfile::KeptRanges() {
    std::vector<std::pair<uint64_t, uint64_t>> gone; // [start, end)
    for (uint64_t i = 0; i < replaced_.size(); ++i) {
        if (!replaced_[i])
            continue;
        const uint64_t start = members_[i].localOffset;
        // A member's bytes run to the next local header, or to the directory for the last one, so
        // whatever stands between its data and that point goes with it.
        const auto next = std::upper_bound(offsets_.begin(), offsets_.end(), start);
        gone.emplace_back(start, next == offsets_.end() ? cdStart_ : *next);
    }
    std::sort(gone.begin(), gone.end());
    std::vector<std::pair<uint64_t, uint64_t>> kept;
    removed_.clear();
    uint64_t at = 0, removed = 0;
    // With headers at 0, 100 and 250, the directory at 400 and the member at 100 replaced, the
    // range 100 to 250 goes. Kept are (0, 100) and (250, 150), and removed_ holds (100, 150).
    // Neighbouring removed ranges meet exactly, so no empty range is kept between them.
    for (const auto& [start, stop] : gone) {
        if (start > at)
            kept.emplace_back(at, start - at);
        removed += stop - start;
        // The total includes this range itself, so it is the distance by which everything after
        // the range moves down.
        removed_.emplace_back(start, removed);
        at = stop;
    }
    if (cdStart_ > at)
        kept.emplace_back(at, cdStart_ - at);
    return kept;
}

uint64_t OldZipfile::Moved(uint64_t offset) const {
    // the last range left out that starts before the header
    const auto after =
        std::lower_bound(removed_.begin(), removed_.end(), std::make_pair(offset, uint64_t{0}));
    // Following the same numbers, the header at 250 finds the entry (100, 150) and lands at 100,
    // while the one at 0 has no entry before it and stays. Meant for kept members only, as a
    // replaced one has no place in the copy.
    return after == removed_.begin() ? offset : offset - std::prev(after)->second;
}

bool OldZipfile::ForEachRecord(const std::function<bool(uint64_t, std::vector<unsigned char>&)>& each) const {
    DirectoryReader reader(fd_.Get(), cdStart_, cdStart_ + cdSize_);
    std::vector<unsigned char> bytes;
    size_t length = 0;
    bool broken = false;
    uint64_t index = 0;
    while (const unsigned char* record = reader.Next(length, broken)) {
        // The callback gets a copy, so its changes, even of the length, don't disturb the reader's
        // chunk or where the next record is looked for.
        bytes.assign(record, record + length);
        if (!each(index++, bytes))
            return false;
    }
    // A directory that now yields fewer records than Read counted is a failure too, even when it
    // ends cleanly.
    return !broken && index == entries_;
}

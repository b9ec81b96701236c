// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/ZipDirectory.h"

#include "base/ZipLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using ziplayout::kCentralSignature;
using ziplayout::kDescriptorSignature;
using ziplayout::kEndSignature;
using ziplayout::kFlagDescriptor;
using ziplayout::kFlagUtf8;
using ziplayout::kLocalSignature;
using ziplayout::kNoSize;
using ziplayout::kZip64EndSignature;
using ziplayout::kZip64LocatorSignature;
constexpr ziplayout::SignatureBytes kDescriptorSignatureBytes = ziplayout::BytesOf(kDescriptorSignature);
const QByteArrayView kDescriptorBytes(kDescriptorSignatureBytes.bytes, 4);
constexpr qint64 kChunk = qint64(32) * 1024;

quint64 QwordFromBytes(const uchar* field) {
    return ziplayout::Read64(field);
}

// The archive's bytes, from memory or from a file through one buffer, so that a
// field costs no system call. fetch() answers null when fewer than len bytes
// are left at pos; a pointer stays valid until the next fetch.
class ByteSource {
public:
    explicit ByteSource(QByteArrayView bytes)
        : mem_(reinterpret_cast<const uchar*>(bytes.data())), total_(bytes.size()) {}
    explicit ByteSource(QFile* file) : file_(file), total_(file->size()) {}

    qint64 size() const { return total_; }

    const uchar* fetch(qint64 pos, qint64 len) {
        if (pos < 0 || len < 0 || pos > total_ || len > total_ - pos)
            return nullptr;
        if (mem_ || len == 0)
            return mem_ ? mem_ + pos : reinterpret_cast<const uchar*>("");
        if (pos < bufPos_ || pos + len > bufPos_ + buffer_.size()) {
            const qint64 want = std::min(std::max(len, kChunk), total_ - pos);
            buffer_.resize(want);
            if (!file_->seek(pos)) {
                buffer_.clear();
                return nullptr;
            }
            const qint64 got = file_->read(buffer_.data(), want);
            buffer_.resize(std::max<qint64>(got, 0));
            bufPos_ = pos;
            if (got < len) // the file shrank while we read it
                return nullptr;
        }
        return reinterpret_cast<const uchar*>(buffer_.constData()) + (pos - bufPos_);
    }

    bool signatureAt(qint64 pos, quint32 signature) {
        const uchar* b = fetch(pos, 4);
        return b && ziplayout::Read32(b) == signature;
    }

private:
    const uchar* mem_ = nullptr;
    QFile* file_ = nullptr;
    qint64 total_ = 0;
    QByteArray buffer_;
    qint64 bufPos_ = 0;
};

// p moved on by amount, or just past the end when that runs beyond it; the next
// signature read there fails and ends the walk.
qint64 Advance(qint64 p, quint64 amount, qint64 total) {
    if (p > total || amount > quint64(total - p))
        return total + 1;
    return p + qint64(amount);
}

// The zip64 extended-information field (header 0001) of an extra field. Its
// values stand in for the fields that hold FFFFFFFF, in the fixed order given.
// Answers the values found, in that order.
QList<quint64> Zip64Values(const uchar* extra, qint64 length) {
    QList<quint64> values;
    qint64 at = 0;
    while (at + 4 <= length) {
        const quint16 id = WordFromBytes(extra + at);
        const quint16 size = WordFromBytes(extra + at + 2);
        if (at + 4 + size > length)
            break;
        if (id == 0x0001) {
            for (qint64 v = 0; v + 8 <= size; v += 8)
                values.append(QwordFromBytes(extra + at + 4 + v));
            break;
        }
        at += 4 + size;
    }
    return values;
}

// What the central directory says of a member: its sizes, found by the offset of
// its local header. Only looked up for members whose local header defers the
// sizes to a data descriptor.
class CentralIndex {
public:
    struct Entry {
        quint64 compressed = 0;
        quint64 uncompressed = 0;
        bool zip64 = false;
    };

    std::optional<Entry> find(ByteSource& src, qint64 localOffset) {
        if (!built_) {
            built_ = true;
            build(src);
        }
        const auto it = entries_.constFind(localOffset);
        if (it == entries_.constEnd())
            return std::nullopt;
        return *it;
    }

private:
    // The end record, searched from the file's end back over the longest
    // comment there can be: the last one whose comment ends the file exactly,
    // or else the last one whose comment fits.
    static std::optional<qint64> FindEnd(ByteSource& src) {
        const qint64 total = src.size();
        if (total < 22)
            return std::nullopt;
        const qint64 from = std::max<qint64>(0, total - 22 - 0xFFFF);
        const uchar* tail = src.fetch(from, total - from);
        if (!tail)
            return std::nullopt;
        std::optional<qint64> fitting;
        for (qint64 at = total - 22; at >= from; --at) {
            const uchar* r = tail + (at - from);
            if (ziplayout::Read32(r) != kEndSignature)
                continue;
            const qint64 end = at + 22 + WordFromBytes(r + 20);
            if (end == total)
                return at;
            if (end < total && !fitting)
                fitting = at;
        }
        return fitting;
    }

    void build(ByteSource& src) {
        const std::optional<qint64> end = FindEnd(src);
        if (!end)
            return;
        const uchar* e = src.fetch(*end, 22);
        quint64 cdSize = DwordFromBytes(e + 12);
        quint64 cdOffset = DwordFromBytes(e + 16);
        if (*end >= 20 && src.signatureAt(*end - 20, kZip64LocatorSignature)) {
            const uchar* loc = src.fetch(*end - 20, 20);
            const quint64 z64 = QwordFromBytes(loc + 8);
            if (z64 < quint64(src.size()) && src.signatureAt(qint64(z64), kZip64EndSignature)) {
                if (const uchar* z = src.fetch(qint64(z64), 56)) {
                    cdSize = QwordFromBytes(z + 40);
                    cdOffset = QwordFromBytes(z + 48);
                }
            }
        }
        qint64 p = Advance(0, cdOffset, src.size());
        if (!src.signatureAt(p, kCentralSignature) && cdSize <= quint64(*end))
            p = *end - qint64(cdSize); // data before the archive shifted every offset
        while (src.signatureAt(p, kCentralSignature)) {
            const uchar* h = src.fetch(p + 4, 42);
            if (!h)
                break;
            const quint32 compressed = DwordFromBytes(h + 16);
            const quint32 uncompressed = DwordFromBytes(h + 20);
            const quint16 n = WordFromBytes(h + 24);
            const quint16 m = WordFromBytes(h + 26);
            const quint16 k = WordFromBytes(h + 28);
            const quint32 offset = DwordFromBytes(h + 38);
            Entry entry{compressed, uncompressed, false};
            quint64 local = offset;
            if (compressed == kNoSize || uncompressed == kNoSize || offset == kNoSize) {
                const uchar* extra = src.fetch(p + 46 + n, m);
                const QList<quint64> values = extra ? Zip64Values(extra, m) : QList<quint64>();
                qsizetype next = 0;
                auto take = [&](quint64& field) {
                    if (next < values.size()) {
                        field = values[next++];
                        entry.zip64 = true;
                    }
                };
                if (uncompressed == kNoSize)
                    take(entry.uncompressed);
                if (compressed == kNoSize)
                    take(entry.compressed);
                if (offset == kNoSize)
                    take(local);
            }
            if (local < quint64(src.size()))
                entries_.insert(qint64(local), entry);
            p = Advance(p, 46ull + n + m + k, src.size());
        }
    }

    bool built_ = false;
    QHash<qint64, Entry> entries_;
};

// After a member's data: the data descriptor (crc-32 and the two sizes, four or
// eight bytes each), with or without its signature. Its length is confirmed by
// the record that follows it.
qint64 SkipDescriptor(ByteSource& src, qint64 p, bool zip64) {
    if (p > src.size())
        return p;
    const qint64 base = p + (src.signatureAt(p, kDescriptorSignature) ? 4 : 0);
    const qint64 first = zip64 ? 20 : 12;
    const qint64 second = zip64 ? 12 : 20;
    for (qint64 length : {first, second}) {
        if (src.signatureAt(base + length, kLocalSignature) ||
            src.signatureAt(base + length, kCentralSignature))
            return base + length;
    }
    return base + first;
}

// A streamed member's end without a central directory: the first signed
// descriptor after its data's start whose compressed size (four or eight bytes,
// the wider first for a zip64 member) is its distance from there. Answers the
// position past the descriptor and the uncompressed size it states.
std::optional<std::pair<qint64, quint64>> FindDescriptor(ByteSource& src, qint64 dataStart, bool zip64) {
    const qint64 total = src.size();
    for (qint64 from = dataStart; from + 4 <= total;) {
        const qint64 length = std::min(kChunk, total - from);
        const uchar* chunk = src.fetch(from, length);
        if (!chunk)
            return std::nullopt;
        // copied: the checks below fetch again and may move the buffer
        const QByteArray bytes(reinterpret_cast<const char*>(chunk), length);
        for (qsizetype i = 0; (i = bytes.indexOf(kDescriptorBytes, i)) >= 0; ++i) {
            const qint64 at = from + i;
            const quint64 distance = quint64(at - dataStart);
            for (const int width : {zip64 ? 8 : 4, zip64 ? 4 : 8}) {
                const uchar* d = src.fetch(at, 8 + 2 * width);
                if (!d)
                    continue;
                const quint64 compressed = width == 8 ? QwordFromBytes(d + 8) : DwordFromBytes(d + 8);
                if (compressed != distance)
                    continue;
                const quint64 uncompressed =
                    width == 8 ? QwordFromBytes(d + 16) : DwordFromBytes(d + 8 + width);
                return std::make_pair(at + 8 + 2 * qint64(width), uncompressed);
            }
        }
        if (length < kChunk)
            break;
        from += length - 3;
    }
    return std::nullopt;
}

// The sizes of a local header whose 32-bit sizes (in `compressed` and
// `uncompressed`) say FFFFFFFF, from its zip64 field; whether one was found.
bool LocalZip64Sizes(const uchar* extra, quint16 length, quint64& compressed, quint64& uncompressed) {
    const bool compressedOut = compressed == kNoSize;
    const bool uncompressedOut = uncompressed == kNoSize;
    if (!compressedOut && !uncompressedOut)
        return false;
    const QList<quint64> values = Zip64Values(extra, length);
    // A local header's zip64 field holds both sizes; a short one holds
    // only those that are FFFFFFFF.
    if (values.size() >= 2) {
        uncompressed = uncompressedOut ? values[0] : uncompressed;
        compressed = compressedOut ? values[1] : compressed;
        return true;
    }
    if (values.size() == 1) {
        (uncompressedOut ? uncompressed : compressed) = values[0];
        return true;
    }
    return false;
}

void ReadComment(ByteSource& src, qint64 p, ZipListing& out);

ZipListing Walk(ByteSource& src) {
    ZipListing out;
    CentralIndex central;
    const qint64 total = src.size();
    qint64 p = 0;
    if (!src.signatureAt(p, kLocalSignature))
        return out;    // no archive that starts with a local header: nothing, not even its comment
    QByteArray stored; // one buffer for every name on its way into the entries
    while (src.signatureAt(p, kLocalSignature)) {
        const qint64 entry = p;
        const uchar* h = src.fetch(p + 4, 26);
        if (!h)
            break;
        const quint16 flags = WordFromBytes(h + 2);
        const quint16 time = WordFromBytes(h + 6);
        const quint16 date = WordFromBytes(h + 8);
        const quint32 compressed32 = DwordFromBytes(h + 14);
        const quint32 uncompressed32 = DwordFromBytes(h + 18);
        const quint16 n = WordFromBytes(h + 22);
        const quint16 m = WordFromBytes(h + 24);
        p += 30;
        // a header whose name or extra field is cut is too little to know a member by
        const uchar* name = src.fetch(p, n);
        if (!name)
            break;
        stored.resize(n);
        std::memcpy(stored.data(), name, n);
        p += n;
        const uchar* extra = src.fetch(p, m);
        if (!extra)
            break;
        quint64 compressed = compressed32;
        quint64 uncompressed = uncompressed32;
        bool zip64 = LocalZip64Sizes(extra, m, compressed, uncompressed);
        p += m;
        const bool deferred = flags & kFlagDescriptor;
        bool whole = true;
        std::optional<CentralIndex::Entry> listed;
        if (deferred && (listed = central.find(src, entry))) {
            compressed = listed->compressed;
            uncompressed = listed->uncompressed;
            zip64 = zip64 || listed->zip64;
        }
        if (deferred && !listed && compressed == 0) {
            const auto found = FindDescriptor(src, p, zip64);
            whole = found.has_value();
            p = found ? found->first : total + 1;
            uncompressed = found ? found->second : uncompressed;
        } else {
            p = Advance(p, compressed, total);
            if (deferred)
                p = SkipDescriptor(src, p, zip64);
            whole = p <= total;
        }
        if (!whole)
            out.damaged.append(out.entries.size());

        out.entries.append(stored, flags & kFlagUtf8, uncompressed, date, time);
        if (!whole) {
            out.entries.markDamaged(out.entries.size() - 1);
            break; // where the next member starts is not known
        }
    }
    out.entries.squeeze();
    ReadComment(src, p, out);
    return out;
}

// From the end of the last member: past the central directory and the zip64
// records to the end record, whose comment goes into `out`.
void ReadComment(ByteSource& src, qint64 p, ZipListing& out) {
    const qint64 total = src.size();
    while (src.signatureAt(p, kCentralSignature)) {
        const uchar* h = src.fetch(p + 4, 42);
        if (!h)
            break;
        const quint64 lengths =
            quint64(WordFromBytes(h + 24)) + WordFromBytes(h + 26) + WordFromBytes(h + 28);
        p = Advance(p, 46 + lengths, total);
    }
    if (src.signatureAt(p, kZip64EndSignature)) {
        if (const uchar* size = src.fetch(p + 4, 8))
            p = Advance(p + 12, QwordFromBytes(size), total);
    }
    if (src.signatureAt(p, kZip64LocatorSignature))
        p = Advance(p, 20, total);
    if (src.signatureAt(p, kEndSignature)) {
        if (const uchar* e = src.fetch(p + 4, 18)) {
            const quint16 k = WordFromBytes(e + 16);
            if (const uchar* comment = src.fetch(p + 22, k)) {
                out.commentFound = true;
                out.commentBytes = QByteArray(reinterpret_cast<const char*>(comment), k);
                out.comment = DecodeZipText(out.commentBytes, false);
            }
        }
    }
}

} // namespace

QStringList ZipListing::lines() const {
    QStringList all;
    all.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        all.append(entries.line(i));
    return all;
}

QStringList ZipListing::names() const {
    QStringList all;
    all.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        all.append(entries.fullName(i));
    return all;
}

QList<QByteArray> ZipListing::storedNames() const {
    QList<QByteArray> all;
    all.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        all.append(entries.storedName(i));
    return all;
}

QList<QByteArray> ZipListing::exactNames() const {
    QList<QByteArray> all;
    all.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        all.append(entries.exactName(i));
    return all;
}

ZipListing WalkZipBytes(QByteArrayView bytes) {
    ByteSource src(bytes);
    return Walk(src);
}

ZipListing WalkZipDirectory(const QString& path) {
    // Only an ordinary file: opening a FIFO would wait for a writer.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ByteSource src(&file);
    return Walk(src);
}

quint16 WordFromBytes(const uchar* field) {
    return ziplayout::Read16(field);
}

quint32 DwordFromBytes(const uchar* field) {
    return ziplayout::Read32(field);
}

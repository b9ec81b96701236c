// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/ZipEntries.h"

#include "modules/ZipDirectory.h"

#include <algorithm>

namespace {

// Packs member names end to end in one byte buffer and keeps a small fixed-size record per member
// that points into it by offset and length. The two appends grow buffer and records together; the
// name getters cut the bytes back out through nameBytes and only then lower-case, decode or format
// them. An index passed in must be below size(), since it goes unchecked into the vector.
int Digits(quint64 value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

} // namespace

void ZipEntries::append(QByteArrayView storedName, bool utf8Flag, quint64 size, quint16 dosDate,
                        quint16 dosTime) {
    Entry entry;
    entry.nameAt = names.size();
    // A local header's name field holds at most 65,535 bytes.
    entry.nameLength = quint16(std::min<qsizetype>(storedName.size(), 0xFFFF));
    entry.size = size;
    entry.date = dosDate;
    entry.time = dosTime;
    entry.utf8 = utf8Flag;
    // Only the recorded length is stored, so buffer and record agree: a name of 70,000 bytes adds
    // 65,535.
    names.append(storedName.first(entry.nameLength));
    entries.push_back(entry);
    widestDigits = std::max(widestDigits, Digits(size));
}

void ZipEntries::append(const ZipEntries& more) {
    if (&more == this) {
        // A listing appended to itself is read while it grows: from a copy.
        const ZipEntries copy = more; // NOLINT(performance-unnecessary-copy-initialization)
        append(copy);
        return;
    }
    const qint64 shift = names.size();
    names.append(more.names);
    entries.reserve(entries.size() + more.entries.size());
    for (Entry entry : more.entries) {
        // Offsets count from the start of the other buffer: behind 100 bytes of names, a name at
        // 20 moves to 120.
        entry.nameAt += shift;
        entries.push_back(entry);
    }
    widestDigits = std::max(widestDigits, more.widestDigits);
}

void ZipEntries::clear() {
    // Fresh objects give the memory back; the vector's own clear() would keep its capacity.
    names = QByteArray();
    entries = std::vector<Entry>();
    widestDigits = 0;
}

void ZipEntries::squeeze() {
    names.squeeze();
    entries.shrink_to_fit();
}

QByteArray ZipEntries::exactName(qsizetype i) const {
    return nameBytes(entries[size_t(i)]).toByteArray();
}

QByteArray ZipEntries::storedName(qsizetype i) const {
    // QByteArray's toLower changes the letters A..Z only.
    return nameBytes(entries[size_t(i)]).toByteArray().toLower();
}

QString ZipEntries::fullName(qsizetype i) const {
    const Entry& e = entries[size_t(i)];
    return DecodeZipText(storedName(i), e.utf8);
}

QString ZipEntries::line(qsizetype i) const {
    const Entry& e = entries[size_t(i)];
    return ListingLine(fullName(i), e.size, e.date, e.time);
}

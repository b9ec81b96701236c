// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The members an archive listing holds, kept compact: every stored name in one
// buffer of bytes, and per member only its place there, its size, its date and
// time words and whether its name is flagged UTF-8. At a million members this
// is a few dozen bytes a member, where a string per line and per name took
// hundreds; the texts the window shows are made from it when they are asked for.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <vector>

class ZipEntries {
public:
    // One member: its name exactly as stored, the UTF-8 flag of its header, its
    // uncompressed size and DOS date/time.
    void append(QByteArrayView storedName, bool utf8Flag, quint64 size, quint16 dosDate, quint16 dosTime);
    // Every member of another listing, after these.
    void append(const ZipEntries& more);
    void clear();
    // Gives back what growing left over, once no more members are coming.
    void squeeze();

    qsizetype size() const { return qsizetype(entries.size()); }
    bool isEmpty() const { return entries.empty(); }

    // The stored bytes exactly, which name that one member.
    QByteArray exactName(qsizetype i) const;
    // The stored bytes with the letters A..Z lower-cased, as the listing keeps
    // names: what pkunzip matches an ordinary list line against.
    QByteArray storedName(qsizetype i) const;
    // The name as text (DecodeZipText of the lower-cased stored bytes).
    QString fullName(qsizetype i) const;
    // The contents view's line (ListingLine).
    QString line(qsizetype i) const;
    quint64 memberSize(qsizetype i) const { return entries[size_t(i)].size; }
    quint16 dosDate(qsizetype i) const { return entries[size_t(i)].date; }
    quint16 dosTime(qsizetype i) const { return entries[size_t(i)].time; }
    // A member the archive ends inside, or whose end cannot be found: listed,
    // but not to be offered as if whole.
    void markDamaged(qsizetype i) { entries[size_t(i)].damaged = true; }
    bool isDamaged(qsizetype i) const { return entries[size_t(i)].damaged; }
    // Digits of the largest size held, for the width of the size column.
    int widestSizeDigits() const { return widestDigits; }

private:
    struct Entry {
        qint64 nameAt = 0;
        quint64 size = 0;
        quint16 nameLength = 0;
        quint16 date = 0;
        quint16 time = 0;
        bool utf8 = false;
        bool damaged = false;
    };

    QByteArrayView nameBytes(const Entry& e) const {
        return QByteArrayView(names.constData() + e.nameAt, e.nameLength);
    }

    QByteArray names;
    std::vector<Entry> entries;
    int widestDigits = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ZIP directory reader: lists an archive's members and fetches its comment
// by walking the file itself, front to back, in the order PKZIP writes it (all
// local entries, then the central directory, then the end record). No tool is
// run and nothing is shown; the main window puts the result into LstView,
// LstAlt, TxtShowCom and TxtComment (MainFrm::ReadZipDirectory).
//
// What a walk returns (ZipListing):
// - entries: one per local entry, in the archive's order, kept compact
//   (ZipEntries); the texts below are made from them on demand:
// - lines(): one listing line per entry, for LstView: display name, TAB,
//   blank and size, TAB, MM/DD/YYYY, three blanks, HH:MM:SS;
// - names(): at the same index, the full stored name lower-cased (A..Z only),
//   for LstAlt; storedNames(): the same name as the bytes stored in the archive
//   (lower-cased alike), which is what pkunzip matches a list line against;
//   exactNames(): the name's bytes exactly as stored, which name that one member;
// - commentFound/comment: set only when the walk reached the end record; an
//   archive without a comment gives commentFound true and an empty comment.
//   commentBytes: the comment as stored, for writing it back unchanged.
// - damaged: the indexes of the lines whose member is not whole: the file ends
//   inside it, or (a streamed member, sizes in a data descriptor after its
//   data, no central directory) no descriptor ends its data. Such a member is
//   the last one listed: nothing after it can be found. Without a central
//   directory a streamed member ends at the first signed descriptor whose
//   compressed size equals its data's length, as pkunzip's recovery finds it,
//   so the lines not damaged are the members whose data pkunzip finds whole
//   (it still refuses one that fails its CRC; the listing reads no data).
// A file that does not begin with a local header (a self-extractor, any other
// file, a missing one) gives an empty listing. A truncated or damaged archive
// ends the walk where the damage is, keeping the lines made before it.
//
// Every read is bounded by the input's real size, and every step moves the read
// position forward by at least one record, so any input is walked in time
// proportional to its size, without a crash or a loop.

#include "modules/ZipEntries.h"
#include "modules/ZipText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

struct ZipListing {
    ZipEntries entries;
    // Every entry's text at once: for a few members (tests, checks), never for
    // a listing of any size.
    QStringList lines() const;
    QStringList names() const;
    QList<QByteArray> storedNames() const;
    QList<QByteArray> exactNames() const;
    // Indexes of the entries the file ends inside (or whose end cannot be found).
    QList<qsizetype> damaged;
    bool commentFound = false;
    QString comment;
    QByteArray commentBytes;
};

// The walk over the archive at path (read through a buffer), or over bytes
// already in memory (as the fuzz target and the tests give them).
ZipListing WalkZipDirectory(const QString& path);
ZipListing WalkZipBytes(QByteArrayView bytes);

// Little-endian fields: second byte * 256 + first byte, and the four-byte
// value, unsigned (never signed 32-bit).
quint16 WordFromBytes(const uchar* field);
quint32 DwordFromBytes(const uchar* field);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lines of "temp.lst" for members chosen in the contents view. pkunzip
// matches a list line without regard to letter case and with wild cards, so a
// name that such matching could read as more than its own member (another
// member differing only in case or in "\" against "/", a "*" or "?", a line
// break) goes as pkunzip's exact line: ":" and the stored bytes, "\" written
// "\\", line breaks and other control bytes "\xHH". Every other name goes as
// before, the listed (lower-cased) name on a line of its own.

#include <QByteArray>
#include <QList>

// One exact line (without its line end) naming the stored name `stored`.
QByteArray ExactListLine(const QByteArray& stored);

// The list for the members at `chosen` (indexes into `exactNames`, in list
// order) of an archive whose members have the stored names `exactNames`; each
// line ends with CR LF.
QByteArray MemberListLines(const QList<QByteArray>& exactNames, const QList<qsizetype>& chosen);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the contents view: DOS dates and times, the names as shown, one
// listing line, and a stored name or comment decoded.
#include <QByteArrayView>
#include <QString>

// MS-DOS date and time words as MM/DD/YYYY and HH:MM:SS, not range-checked
// (a zero date gives 00/00/1980, seconds run to 62).
QString FormatDosDate(quint16 dosDate);
QString FormatDosTime(quint16 dosTime);

// The full name as the contents view shows it: the part after the last "/",
// with a "/" in front when there was a directory part ("docs/" gives "/").
QString DisplayName(const QString& fullName);

// One line of the contents view.
QString ListingLine(const QString& fullName, quint64 size, quint16 dosDate, quint16 dosTime);

// A stored name or comment as text: UTF-8 when the UTF-8 flag (general-purpose
// bit 11) is set or the bytes are valid UTF-8, code page 437 otherwise.
QString DecodeZipText(QByteArrayView stored, bool utf8Flag);
